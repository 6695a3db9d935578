#pragma once
// The debug console: a registry of commands that testers run by name with typed arguments, and
// the lines the console has written. Commands come and go with their owners: the shell
// registers its set for as long as the console exists, a game module its own set while it runs.
//
//     console.Register(this, "Notification_Schedule", &AppCheatConsoleCommands::NotificationSchedule,
//                      {"delaySeconds"});
//     console.Run("Notification_Schedule 60");
//
// A line is the command name followed by its arguments, separated by blanks; an argument with
// blanks is written in double quotes ("a b"), with \" and \\ inside. Arguments are int (32-bit,
// decimal), float (decimal, finite), bool (true/false/1/0, any case) and text.
//
// The console is inert until the build makes it available (SetAvailable): commands may be
// registered at any time, but Run refuses every line while it is unavailable.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"

namespace Engine::Console {

enum class ArgumentType { Int, Float, Bool, Text };

// "int", "float", "bool", "text".
std::string_view ArgumentTypeName(ArgumentType type);

struct CommandParameter {
    std::string Name;
    ArgumentType Type = ArgumentType::Text;
};

// One parsed argument; the member that matches the parameter's type is set.
struct CommandArgument {
    std::int32_t Int = 0;
    float Float = 0.0f;
    bool Bool = false;
    std::string Text;
};

struct CommandInfo {
    std::string Name;
    std::string Description;
    std::vector<CommandParameter> Parameters;
    const void* Owner = nullptr;

    // "Name int delaySeconds, bool enable".
    std::string Signature() const;
};

struct CommandResult {
    bool Ok = false;
    // Empty when the command ran; otherwise why it did not run or how it failed.
    std::string Error;
};

enum class OutputKind { Log, Warning, Error };

struct OutputLine {
    OutputKind Kind = OutputKind::Log;
    std::string Text;
};

namespace Detail {
template <class T>
struct ArgumentTraits;
template <>
struct ArgumentTraits<std::int32_t> {
    static constexpr ArgumentType Type = ArgumentType::Int;
    static std::int32_t Get(const CommandArgument& argument) { return argument.Int; }
};
template <>
struct ArgumentTraits<float> {
    static constexpr ArgumentType Type = ArgumentType::Float;
    static float Get(const CommandArgument& argument) { return argument.Float; }
};
template <>
struct ArgumentTraits<bool> {
    static constexpr ArgumentType Type = ArgumentType::Bool;
    static bool Get(const CommandArgument& argument) { return argument.Bool; }
};
template <>
struct ArgumentTraits<std::string> {
    static constexpr ArgumentType Type = ArgumentType::Text;
    static const std::string& Get(const CommandArgument& argument) { return argument.Text; }
};
template <class T>
using Plain = std::remove_cvref_t<T>;
} // namespace Detail

class DebugConsole {
public:
    using Handler = std::function<void(const std::vector<CommandArgument>&)>;

    DebugConsole() = default;
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // The application's console.
    static DebugConsole& Instance();

    bool Available() const { return _available; }
    void SetAvailable(bool available) { _available = available; }

    // A command that calls the owner's method with the parsed arguments. The names of the
    // parameters are for the console's listing; missing ones are named arg1, arg2, ...
    // A name that is empty, holds a blank or a quote, or is already registered is refused with
    // ArgumentException (DuplicateKeyException for a taken name); so is a null owner.
    template <class C, class... A>
    void Register(C* owner, std::string name, void (C::*method)(A...), std::vector<std::string> parameterNames = {},
                  std::string description = {}) {
        if (!owner) throw ArgumentNullException("owner");
        Register<A...>(static_cast<const void*>(owner), std::move(name),
                       std::function<void(A...)>([owner, method](A... args) { (owner->*method)(std::forward<A>(args)...); }),
                       std::move(parameterNames), std::move(description));
    }

    // A command that calls a function; the owner is only the key it is unregistered by.
    template <class... A>
    void Register(const void* owner, std::string name, std::function<void(A...)> function,
                  std::vector<std::string> parameterNames = {}, std::string description = {}) {
        static_assert(((std::is_same_v<Detail::Plain<A>, std::int32_t> || std::is_same_v<Detail::Plain<A>, float> ||
                        std::is_same_v<Detail::Plain<A>, bool> || std::is_same_v<Detail::Plain<A>, std::string>) &&
                       ...),
                      "console command arguments are int, float, bool or std::string");
        if (!function) throw ArgumentNullException("function");
        std::vector<ArgumentType> types{Detail::ArgumentTraits<Detail::Plain<A>>::Type...};
        Handler handler = [function = std::move(function)](const std::vector<CommandArgument>& arguments) {
            Invoke(function, arguments, std::index_sequence_for<A...>{});
        };
        AddCommand(owner, std::move(name), types, std::move(parameterNames), std::move(description), std::move(handler));
    }

    // Removes every command of the owner; the number removed.
    int UnregisterAll(const void* owner);
    // Removes the owner's command of that name; false when the owner has none of that name.
    bool Unregister(const void* owner, std::string_view name);

    const CommandInfo* Find(std::string_view name) const;
    // Every command, sorted by name.
    std::vector<CommandInfo> Commands() const;

    // Runs one line. Never throws for the line's content: an unavailable console, an empty
    // line, an unknown command, a wrong number of arguments and an argument that does not read
    // as its type are refused with an error and the command does not run. A failure escaping
    // the command is written to the engine log as an exception, like one escaping an engine
    // callback, and reported. The line and every error go to the output.
    CommandResult Run(std::string_view line);
    // As Run, but a refused or failed line throws InvalidOperationException with the error
    // (for the automation script, which stops at a failing line).
    void RunOrThrow(std::string_view line);

    // Lines for the console's output, oldest first; also written to the engine log.
    void Print(std::string text);
    void PrintWarning(std::string text);
    const std::vector<OutputLine>& Output() const { return _output; }
    void ClearOutput() { _output.clear(); }
    Signal<const OutputLine&>& OnOutput() { return _onOutput; }

    // Splits a line into words as Run does; an unclosed quote is refused with ArgumentException.
    static std::vector<std::string> SplitLine(std::string_view line);

    // Drops every command and output line and makes the console unavailable again.
    void Reset();

private:
    struct Command {
        CommandInfo Info;
        Handler Call;
    };

    template <class F, std::size_t... I>
    static void Invoke(const F& function, const std::vector<CommandArgument>& arguments, std::index_sequence<I...>) {
        function(Detail::ArgumentTraits<Detail::Plain<std::tuple_element_t<I, typename FunctionArgs<F>::Types>>>::Get(
            arguments[I])...);
    }

    template <class F>
    struct FunctionArgs;
    template <class... A>
    struct FunctionArgs<std::function<void(A...)>> {
        using Types = std::tuple<A...>;
    };

    void AddCommand(const void* owner, std::string name, const std::vector<ArgumentType>& types,
                    std::vector<std::string> parameterNames, std::string description, Handler handler);
    void Write(OutputKind kind, std::string text);
    CommandResult Refuse(std::string error);

    bool _available = false;
    std::vector<Command> _commands;
    std::vector<OutputLine> _output;
    Signal<const OutputLine&> _onOutput;
};

} // namespace Engine::Console

GAMEHOST_TYPE_NAME(Engine::Console::DebugConsole, "Engine.Console.DebugConsole", "Engine");
