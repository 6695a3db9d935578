/*
 * Checks how the error handler queues exceptions and walks them through its processors, using a
 * journal of texts that processors and event subscribers write to. Process queues the exception;
 * when none is being worked on, the handler raises the started event, calls the processors by
 * ascending priority and raises the finished event. A processor moves the walk on by calling its
 * completion callback, at once or later, and until then further exceptions wait. A failure inside
 * Process is logged and leaves the exception in process. The last tests cover the logging
 * processor and the exception type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors/ErrorHandler.h"
#include "core/errors/ErrorHandlerSystemException.h"
#include "core/errors/IExceptionProcessor.h"
#include "core/errors/LogExceptionProcessor.h"
#include "engine/base/Exceptions.h"
#include "engine/log/Logger.h"

namespace ErrorHandlerTest {

using Core::Runtime::ErrorsHandling::ErrorHandler;
using Core::Runtime::ErrorsHandling::ExceptionEventArgs;
using Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor;
using Core::Runtime::ErrorsHandling::Processors::LogExceptionProcessor;
using Args = ErrorHandler::ErrorHandlingEventArgs;
using Engine::Logging::LogCore;
using Engine::Logging::Logger;
using Engine::Logging::LogLevel;
using Engine::Logging::MemorySink;

std::exception_ptr Error(const std::string& message) {
    return std::make_exception_ptr(Engine::InvalidOperationException(message));
}

// Rethrowing is the way to reach the exception behind the pointer. The pointer must not be null,
// so tests that expect no exception compare ExceptionInProcess with nullptr and don't call this.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    }
}

enum class Mode { Report, Interrupt, Hold, Throw };

// Records "<name>:<message>" for each exception it sees; reports, interrupts, holds or throws.
class RecordingProcessor : public IExceptionProcessor {
public:
    // The journal is held by reference and must outlive the processor.
    RecordingProcessor(std::string name, std::vector<std::string>& journal, Mode mode = Mode::Report)
        : _name(std::move(name)), _journal(journal), Behaviour(mode) {}

    void ProcessException(std::exception_ptr exception, ErrorHandler::CompletionHandler onComplete) override {
        // Written before the mode is looked at, so the journal also shows exceptions that are then
        // held or make the processor throw.
        _journal.push_back(_name + ":" + MessageOf(exception));
        switch (Behaviour) {
        case Mode::Report: onComplete(Args::Empty); break;
        case Mode::Interrupt: onComplete(Args(true)); break;
        // Keeping the callback without calling it stops the walk here until Release.
        case Mode::Hold: Held.push_back(std::move(onComplete)); break;
        case Mode::Throw: throw Engine::KeyNotFoundException("processor broke");
        }
    }

    // Reports the oldest held exception.
    void Release(bool interrupt = false) {
        // Taken out of the list before it is called, because the call can start the next
        // exception, which adds a new callback to Held while this one still runs. Held must not be
        // empty.
        auto next = std::move(Held.front());
        Held.erase(Held.begin());
        next(Args(interrupt));
    }

    std::string _name;
    std::vector<std::string>& _journal;
    Mode Behaviour;
    std::vector<ErrorHandler::CompletionHandler> Held;
};

// A separate type, so that lookup by base type and by derived type can be told apart.
class OtherProcessor : public RecordingProcessor {
    using RecordingProcessor::RecordingProcessor;
};

class ErrorHandlerFixture : public ::testing::Test {
protected:
    ErrorHandlerFixture() {
        Core->AddSink(Sink);
        Handler = std::make_unique<ErrorHandler>(Logger(Core, "Core.Runtime.ErrorsHandling.ErrorHandler"));
        Handler->OnErrorProcessStarted.Add([this](ErrorHandler& sender, const ExceptionEventArgs& args) {
            EXPECT_EQ(&sender, Handler.get());
            Journal.push_back("Started:" + MessageOf(args.Error));
        });
        Handler->OnErrorProcessFinished.Add([this](ErrorHandler& sender, const ExceptionEventArgs& args) {
            EXPECT_EQ(&sender, Handler.get());
            Journal.push_back("Finished:" + MessageOf(args.Error));
        });
    }

    // Returns the processor so a test can later release what it holds; an empty priority leaves
    // the choice to the handler.
    std::shared_ptr<RecordingProcessor> Register(const std::string& name, std::optional<int> priority, Mode mode = Mode::Report) {
        auto processor = std::make_shared<RecordingProcessor>(name, Journal, mode);
        Handler->RegisterProcessor(processor, priority);
        return processor;
    }

    std::shared_ptr<LogCore> Core = std::make_shared<LogCore>(LogLevel::Verbose);
    std::shared_ptr<MemorySink> Sink = std::make_shared<MemorySink>();
    std::vector<std::string> Journal;
    // Declared last and so destroyed first, while the journal, to which its subscribers and
    // processors refer, still exists.
    std::unique_ptr<ErrorHandler> Handler;
};

TEST_F(ErrorHandlerFixture, ProcessorsRunInAscendingPriority) {
    struct Case {
        const char* Name;
        std::vector<std::optional<int>> Priorities; // registered as P0, P1, ... in this order
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"30 then 1", {30, 1}, {"P1", "P0"}},
        {"1 then 30", {1, 30}, {"P0", "P1"}},
        {"defaults are the count so far", {std::nullopt, std::nullopt, std::nullopt}, {"P0", "P1", "P2"}},
        {"default after explicit", {5, std::nullopt}, {"P1", "P0"}}, // the second gets priority 1
        {"negative first", {0, -3, 2}, {"P1", "P0", "P2"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        // A new journal and handler for each case, as priorities of one case would clash with
        // those of another. The journal comes first so that it outlives the handler.
        std::vector<std::string> journal;
        ErrorHandler handler{Logger(Core, "test")};
        for (size_t i = 0; i < testCase.Priorities.size(); ++i) {
            std::string name = "P";
            name += std::to_string(i);
            handler.RegisterProcessor(std::make_shared<RecordingProcessor>(name, journal),
                                      testCase.Priorities[i]);
        }
        handler.Process(Error("e"));
        std::vector<std::string> expected;
        for (const auto& name : testCase.Expected) expected.push_back(name + ":e");
        EXPECT_EQ(journal, expected);
    }
}

TEST_F(ErrorHandlerFixture, EventsWrapTheWalk) {
    Register("Log", 1);
    Register("Dialog", 30);
    // The flag turns true with the first exception, even if its walk fails, as the test without
    // any processor shows.
    EXPECT_FALSE(Handler->ExceptionsProcessed());
    Handler->Process(Error("boom"));
    EXPECT_TRUE(Handler->ExceptionsProcessed());
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:boom", "Log:boom", "Dialog:boom", "Finished:boom"}));
    EXPECT_EQ(Handler->ExceptionInProcess(), nullptr);
}

TEST_F(ErrorHandlerFixture, RegisteringTheSameProcessorTwiceFails) {
    auto first = Register("A", 1);
    try {
        // Priority 2 is free, so the refusal is about the object itself. Two objects of one type
        // are allowed, as GetProcessorFindsTheFirstByPriority shows.
        Handler->RegisterProcessor(first, 2);
        FAIL() << "expected a failure";
    } catch (const Engine::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "ErrorHandlerTest.RecordingProcessor already registered");
        EXPECT_EQ(error.ParamName(), "processor");
    }
    // The first registration stays in place and runs once.
    EXPECT_EQ(Handler->GetProcessor<RecordingProcessor>(), first);
    Handler->Process(Error("e"));
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:e", "A:e", "Finished:e"}));
}

TEST_F(ErrorHandlerFixture, AlreadyRegisteredUsesTheDeclaredTypeName) {
    auto log = std::make_shared<LogExceptionProcessor>(Logger(Core, "x"));
    Handler->RegisterProcessor(log, 1);
    try {
        // The default priority would be 1, which is taken as well, yet the message is about the
        // processor: that check comes first.
        Handler->RegisterProcessor(log);
        FAIL() << "expected a failure";
    } catch (const Engine::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "Core.Runtime.ErrorsHandling.Processors.LogExceptionProcessor already registered");
    }
}

TEST_F(ErrorHandlerFixture, NullProcessorFails) {
    try {
        Handler->RegisterProcessor(nullptr, 1);
        FAIL() << "expected a failure";
    } catch (const Engine::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "processor");
    }
}

TEST_F(ErrorHandlerFixture, TakenPriorityFails) {
    auto first = Register("A", 1);
    auto second = std::make_shared<RecordingProcessor>("B", Journal);
    // The processor is new, so here the number is what is refused; priorities are unique in a
    // handler.
    EXPECT_THROW(Handler->RegisterProcessor(second, 1), Engine::DuplicateKeyException);
    // The default priority is the count: 1 again, also taken.
    EXPECT_THROW(Handler->RegisterProcessor(second), Engine::DuplicateKeyException);
    Handler->Process(Error("e"));
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:e", "A:e", "Finished:e"}));
}

TEST_F(ErrorHandlerFixture, LaterExceptionsWaitWhileAProcessorHoldsOne) {
    Register("Log", 1);
    auto dialog = Register("Dialog", 30, Mode::Hold);
    Handler->Process(Error("first"));
    Handler->Process(Error("second"));
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:first", "Log:first", "Dialog:first"}));
    // The length counts those waiting and not the one in process.
    EXPECT_EQ(Handler->QueueLength(), 1u);
    EXPECT_EQ(MessageOf(Handler->ExceptionInProcess()), "first");

    Journal.clear();
    // Finishes the first exception and runs the second up to the dialog, within this one call.
    dialog->Release();
    EXPECT_EQ(Journal, (std::vector<std::string>{"Finished:first", "Started:second", "Log:second", "Dialog:second"}));
    Journal.clear();
    dialog->Release();
    EXPECT_EQ(Journal, (std::vector<std::string>{"Finished:second"}));
    EXPECT_EQ(Handler->QueueLength(), 0u);
    EXPECT_EQ(Handler->ExceptionInProcess(), nullptr);
}

TEST_F(ErrorHandlerFixture, InterruptStopsTheWalkButFinishes) {
    Register("First", 1, Mode::Interrupt);
    Register("Second", 2);
    Handler->Process(Error("e"));
    // Second is never asked, but the finished event is still raised.
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:e", "First:e", "Finished:e"}));
}

TEST_F(ErrorHandlerFixture, HeldProcessorInterruptingLater) {
    auto first = Register("First", 1, Mode::Hold);
    Register("Second", 2);
    Handler->Process(Error("e"));
    // An interrupt that comes late through the kept callback has the same effect as one given at
    // once.
    first->Release(/*interrupt=*/true);
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:e", "First:e", "Finished:e"}));
}

TEST_F(ErrorHandlerFixture, ClearQueueDropsOnlyTheWaiting) {
    auto holder = Register("Holder", 1, Mode::Hold);
    Handler->Process(Error("a"));
    Handler->Process(Error("b"));
    Handler->Process(Error("c"));
    // Drops b and c; a has already left the queue and goes on to its finish.
    Handler->ClearQueue();
    EXPECT_EQ(Handler->QueueLength(), 0u);
    EXPECT_EQ(MessageOf(Handler->ExceptionInProcess()), "a");
    Journal.clear();
    holder->Release();
    EXPECT_EQ(Journal, (std::vector<std::string>{"Finished:a"}));
}

TEST_F(ErrorHandlerFixture, ProcessFromInsideAProcessorOnlyQueues) {
    struct Reentrant : IExceptionProcessor {
        ErrorHandler* Handler = nullptr;
        std::vector<std::string>* Journal = nullptr;
        bool Reentered = false;
        void ProcessException(std::exception_ptr exception, ErrorHandler::CompletionHandler onComplete) override {
            Journal->push_back("R:" + MessageOf(exception));
            // Without the flag, the inner exception would queue another one and the handler would
            // never come to an end.
            if (!Reentered) {
                Reentered = true;
                // Process returns at once here, as the outer exception is still in process; the
                // length of 1 and the order of the journal show that the inner walk waits for
                // Finished:outer.
                Handler->Process(Error("inner"));
                Journal->push_back("queued:" + std::to_string(Handler->QueueLength()));
            }
            onComplete(Args::Empty);
        }
    };
    auto processor = std::make_shared<Reentrant>();
    processor->Handler = Handler.get();
    processor->Journal = &Journal;
    Handler->RegisterProcessor(processor, 1);
    Handler->Process(Error("outer"));
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:outer", "R:outer", "queued:1", "Finished:outer",
                                                 "Started:inner", "R:inner", "Finished:inner"}));
}

TEST_F(ErrorHandlerFixture, CheckmateWhenAProcessorFails) {
    Register("Broken", 1, Mode::Throw);
    Register("After", 2);
    EXPECT_NO_THROW(Handler->Process(Error("first")));
    ASSERT_EQ(Sink->Events.size(), 1u);
    const auto& logged = Sink->Events[0];
    EXPECT_EQ(logged.Level, LogLevel::Error);
    EXPECT_EQ(logged.RenderMessage(), "Checkmate Situation - exception during processing exception");
    // The logged exception is the processor's own failure; the original one is kept as the
    // exception in process.
    EXPECT_EQ(MessageOf(logged.Exception), "processor broke");
    EXPECT_EQ(logged.SourceContext, "Core.Runtime.ErrorsHandling.ErrorHandler");
    // The exception stays in process: nothing further is processed in this run.
    EXPECT_EQ(MessageOf(Handler->ExceptionInProcess()), "first");
    Journal.clear();
    // As the first one never leaves, this one just joins the queue: no journal entry and no second
    // log event.
    Handler->Process(Error("second"));
    EXPECT_TRUE(Journal.empty());
    EXPECT_EQ(Handler->QueueLength(), 1u);
    EXPECT_EQ(Sink->Events.size(), 1u);
}

TEST_F(ErrorHandlerFixture, CheckmateWhenASubscriberFails) {
    struct Case {
        const char* Name;
        bool InStarted;
    };
    // A failing started subscriber ends the walk before any processor, so the journal stays empty;
    // a failing finished subscriber comes after P has run.
    for (const Case& testCase : {Case{"started subscriber", true}, Case{"finished subscriber", false}}) {
        SCOPED_TRACE(testCase.Name);
        auto sink = std::make_shared<MemorySink>();
        auto core = std::make_shared<LogCore>();
        core->AddSink(sink);
        ErrorHandler handler{Logger(core, "h")};
        std::vector<std::string> journal;
        handler.RegisterProcessor(std::make_shared<RecordingProcessor>("P", journal), 1);
        // A reference, so the subscriber is added to the handler's own event.
        auto& signal = testCase.InStarted ? handler.OnErrorProcessStarted : handler.OnErrorProcessFinished;
        signal.Add([](ErrorHandler&, const ExceptionEventArgs&) { throw std::runtime_error("subscriber broke"); });
        handler.Process(Error("e"));
        ASSERT_EQ(sink->Events.size(), 1u);
        EXPECT_EQ(sink->Events[0].RenderMessage(), "Checkmate Situation - exception during processing exception");
        EXPECT_EQ(MessageOf(sink->Events[0].Exception), "subscriber broke");
        EXPECT_EQ(MessageOf(handler.ExceptionInProcess()), "e");
        EXPECT_EQ(journal, testCase.InStarted ? std::vector<std::string>{} : std::vector<std::string>{"P:e"});
    }
}

TEST_F(ErrorHandlerFixture, LateReportFailureGoesToTheCaller) {
    auto holder = Register("Holder", 1, Mode::Hold);
    Handler->OnErrorProcessFinished.Add([](ErrorHandler&, const ExceptionEventArgs&) { throw std::runtime_error("late"); });
    Handler->Process(Error("e"));
    // The finished event is raised from within Release here, outside of Process, which would have
    // caught and logged the failure. So the exception reaches the caller of the callback.
    EXPECT_THROW(holder->Release(), std::runtime_error);
    EXPECT_TRUE(Sink->Events.empty());
}

TEST_F(ErrorHandlerFixture, ProcessBeforeAnyRegistrationIsTheCheckmateCase) {
    // With no processors registered the started event still comes, then the walk fails and is
    // logged like a broken processor.
    Handler->Process(Error("early"));
    EXPECT_TRUE(Handler->ExceptionsProcessed());
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:early"}));
    EXPECT_TRUE(Sink->Contains("Checkmate Situation - exception during processing exception"));
}

TEST_F(ErrorHandlerFixture, ReportAfterTheHandlerIsGoneReachesNothing) {
    auto holder = Register("Holder", 1, Mode::Hold);
    Handler->Process(Error("e"));
    // The test's pointer keeps the processor and its held callback alive beyond the handler, and
    // calling that callback must then do nothing.
    Handler.reset();
    EXPECT_NO_THROW(holder->Release()); // ASan checks that nothing dead is touched
}

TEST_F(ErrorHandlerFixture, RegistrationDuringAWalkDoesNotBreakIt) {
    auto holder = Register("Holder", 1, Mode::Hold);
    Handler->Process(Error("e"));
    // Added while Holder has the walk stopped. The entries of that walk aren't looked at; the next
    // one must run Holder and then Late.
    Register("Late", 5);
    holder->Release();
    Journal.clear();
    Handler->Process(Error("next"));
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:next", "Holder:next"}));
    holder->Release();
    EXPECT_EQ(Journal, (std::vector<std::string>{"Started:next", "Holder:next", "Late:next", "Finished:next"}));
}

TEST_F(ErrorHandlerFixture, GetProcessorFindsTheFirstByPriority) {
    EXPECT_EQ(Handler->GetProcessor<RecordingProcessor>(), nullptr);
    auto late = std::make_shared<OtherProcessor>("late", Journal);
    auto early = std::make_shared<OtherProcessor>("early", Journal);
    // Registered first but with the highest number: lookup goes by priority and not by order of
    // registration.
    auto plain = Register("plain", 20);
    Handler->RegisterProcessor(late, 10);
    Handler->RegisterProcessor(early, 3);
    EXPECT_EQ(Handler->GetProcessor<OtherProcessor>(), early);
    EXPECT_EQ(Handler->GetProcessor<RecordingProcessor>(), early); // a derived type is of that type
    EXPECT_EQ(Handler->GetProcessor<LogExceptionProcessor>(), nullptr);
    (void)plain;
}

TEST(ErrorHandlingEventArgs, Flags) {
    EXPECT_FALSE(Args().Interrupt);
    EXPECT_TRUE(Args(true).Interrupt);
    EXPECT_FALSE(Args::Empty.Interrupt);
}

TEST(ErrorHandlerName, DefaultConstructorTakesTheGlobalLoggerForItsType) {
    // The global core is shared by the whole process, so it is kept here and put back for the
    // tests that follow.
    auto previous = Engine::Logging::Log::GlobalCore();
    auto core = std::make_shared<LogCore>();
    auto sink = std::make_shared<MemorySink>();
    core->AddSink(sink);
    Engine::Logging::Log::SetGlobal(core);
    {
        ErrorHandler handler;
        handler.Process(Error("no processors")); // logs the checkmate case
        auto log = std::make_shared<LogExceptionProcessor>();
        bool reported = false;
        // Turns true only if the callback is called, and called without an interrupt.
        log->ProcessException(Error("x"), [&](const Args& args) { reported = !args.Interrupt; });
        EXPECT_TRUE(reported);
    }
    // Put back before the ASSERT, which leaves the test when it fails.
    Engine::Logging::Log::SetGlobal(previous);
    ASSERT_EQ(sink->Events.size(), 2u);
    EXPECT_EQ(sink->Events[0].SourceContext, "Core.Runtime.ErrorsHandling.ErrorHandler");
    EXPECT_EQ(sink->Events[1].SourceContext, "Core.Runtime.ErrorsHandling.Processors.LogExceptionProcessor");
}

TEST(LogExceptionProcessorTest, LogsTheShortTypeName) {
    struct Case {
        std::exception_ptr Error;
        std::string ShortName;
    };
    // The short name is the type name without its namespace, also for exceptions outside Engine.
    const Case cases[] = {
        {std::make_exception_ptr(Engine::NullReferenceException("null!")), "NullReferenceException"},
        {std::make_exception_ptr(Engine::ArgumentNullException("p")), "ArgumentNullException"},
        {std::make_exception_ptr(Core::Runtime::ErrorsHandling::Exceptions::ErrorHandlerSystemException("own")),
         "ErrorHandlerSystemException"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.ShortName);
        auto core = std::make_shared<LogCore>();
        auto sink = std::make_shared<MemorySink>();
        core->AddSink(sink);
        LogExceptionProcessor processor(Logger(core, "Core.Runtime.ErrorsHandling.Processors.LogExceptionProcessor"));
        int reports = 0;
        processor.ProcessException(testCase.Error, [&](const Args& args) {
            ++reports;
            EXPECT_FALSE(args.Interrupt);
        });
        EXPECT_EQ(reports, 1); // at once
        ASSERT_EQ(sink->Events.size(), 1u);
        const auto& logged = sink->Events[0];
        EXPECT_EQ(logged.Level, LogLevel::Error);
        // Template and rendered text are both checked, letter for letter: the type name has to go
        // in as a property and not be pasted into the template.
        EXPECT_EQ(logged.MessageTemplate, "{exceptionType} occured");
        ASSERT_NE(logged.FindProperty("exceptionType"), nullptr);
        EXPECT_EQ(logged.FindProperty("exceptionType")->Text, testCase.ShortName);
        EXPECT_EQ(logged.RenderMessage(), testCase.ShortName + " occured");
        // Equal exception pointers refer to the same object, so the processor passes on the one it
        // was given.
        EXPECT_EQ(logged.Exception, testCase.Error);
    }
}

TEST(ErrorHandlerSystemExceptionTest, CarriesMessageAndInner) {
    using Core::Runtime::ErrorsHandling::Exceptions::ErrorHandlerSystemException;
    auto inner = std::make_exception_ptr(std::runtime_error("inner"));
    ErrorHandlerSystemException plain("outer");
    ErrorHandlerSystemException wrapped("outer", inner);
    EXPECT_EQ(plain.Message(), "outer");
    // Null is the answer when no inner exception was given, so callers have to test for it.
    EXPECT_EQ(plain.InnerException(), nullptr);
    EXPECT_EQ(wrapped.InnerException(), inner);
    EXPECT_EQ(wrapped.Type().FullName, "Core.Runtime.ErrorsHandling.Exceptions.ErrorHandlerSystemException");
}

} // namespace ErrorHandlerTest
