#pragma once
// The system's structured logger: message templates with named properties ("{exceptionType}
// occured"), one source context per class, and sinks that render events their own way.
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/TypeName.h"

namespace Engine::Logging {

enum class LogLevel { Verbose, Debug, Information, Warning, Error, Fatal };

// "VRB", "DBG", "INF", "WRN", "ERR", "FTL".
std::string_view LevelShortName(LogLevel level);

struct LogProperty {
    std::string Name;
    std::string Text;   // the value as text
    bool IsText = true; // text values are quoted in the default form, bare under ":lj"
};

struct LogEvent {
    std::chrono::system_clock::time_point Timestamp;
    LogLevel Level = LogLevel::Information;
    std::string MessageTemplate;
    std::vector<LogProperty> Properties;
    std::string SourceContext;
    std::exception_ptr Exception;

    // The template with every hole filled; text values unquoted (the ":lj" form).
    std::string RenderMessage() const;
    const LogProperty* FindProperty(std::string_view name) const;
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Emit(const LogEvent& logEvent) = 0;
    virtual void Flush() {}
};

// The process-wide core: minimum level and sinks. Loggers are cheap handles on it.
class LogCore {
public:
    explicit LogCore(LogLevel minimumLevel = LogLevel::Debug) : _minimumLevel(minimumLevel) {}
    void AddSink(std::shared_ptr<ILogSink> sink) { _sinks.push_back(std::move(sink)); }
    void Emit(const LogEvent& logEvent);
    void Flush();
    void Close();
    LogLevel MinimumLevel() const { return _minimumLevel; }

private:
    // The first failure of each sink goes to standard error and to the engine log.
    void ReportSinkFailure(const ILogSink& sink, std::exception_ptr error);

    LogLevel _minimumLevel;
    std::vector<std::shared_ptr<ILogSink>> _sinks;
    std::vector<const ILogSink*> _failedSinks;
};

// How a value becomes log text. Extend with a ToLogText(const T&) overload found by lookup.
template <class T>
LogProperty MakeLogValue(const T& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return {{}, value ? "true" : "false", false};
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return {{}, std::string(std::string_view(value)), true};
    } else if constexpr (std::is_enum_v<V>) {
        if constexpr (requires { EnumNames<V>::Table; }) return {{}, EnumName(value), true};
        else return {{}, std::to_string(static_cast<long long>(value)), false};
    } else if constexpr (std::is_arithmetic_v<V>) {
        return {{}, std::to_string(value), false};
    } else if constexpr (requires { ToLogText(value); }) {
        return {{}, ToLogText(value), true};
    } else if constexpr (requires { value.ToString(); }) {
        return {{}, std::string(value.ToString()), true};
    } else {
        static_assert(sizeof(V) == 0, "no log text for this type: add ToLogText");
    }
}

class Logger {
public:
    Logger() = default;
    Logger(std::shared_ptr<LogCore> core, std::string sourceContext)
        : _core(std::move(core)), _sourceContext(std::move(sourceContext)) {}

    Logger ForContext(std::string sourceContext) const { return Logger(_core, std::move(sourceContext)); }
    template <class T>
    Logger ForContext() const { return ForContext(FullTypeName<T>()); }

    const std::string& SourceContext() const { return _sourceContext; }
    bool IsEnabled() const { return _core != nullptr; }

    template <class... A>
    void Verbose(std::string_view messageTemplate, const A&... args) const { Write(LogLevel::Verbose, nullptr, messageTemplate, args...); }
    template <class... A>
    void Debug(std::string_view messageTemplate, const A&... args) const { Write(LogLevel::Debug, nullptr, messageTemplate, args...); }
    template <class... A>
    void Information(std::string_view messageTemplate, const A&... args) const { Write(LogLevel::Information, nullptr, messageTemplate, args...); }
    template <class... A>
    void Warning(std::string_view messageTemplate, const A&... args) const { Write(LogLevel::Warning, nullptr, messageTemplate, args...); }
    template <class... A>
    void Error(std::string_view messageTemplate, const A&... args) const { Write(LogLevel::Error, nullptr, messageTemplate, args...); }
    template <class... A>
    void Error(const std::exception_ptr& error, std::string_view messageTemplate, const A&... args) const { Write(LogLevel::Error, error, messageTemplate, args...); }
    template <class... A>
    void Fatal(const std::exception_ptr& error, std::string_view messageTemplate, const A&... args) const { Write(LogLevel::Fatal, error, messageTemplate, args...); }

    template <class... A>
    void Write(LogLevel level, const std::exception_ptr& error, std::string_view messageTemplate, const A&... args) const {
        if (!_core || level < _core->MinimumLevel()) return;
        WriteValues(level, error, messageTemplate, {MakeLogValue(args)...});
    }

    void WriteValues(LogLevel level, const std::exception_ptr& error, std::string_view messageTemplate,
                     std::vector<LogProperty> values) const;

private:
    std::shared_ptr<LogCore> _core;
    std::string _sourceContext;
};

// The process-wide logger that static code uses. Without a configured core it drops events.
class Log {
public:
    static const Logger& Global();
    static void SetGlobal(std::shared_ptr<LogCore> core);
    static std::shared_ptr<LogCore> GlobalCore();
    template <class T>
    static Logger ForContext() { return Global().ForContext<T>(); }
    static Logger ForContext(std::string sourceContext) { return Global().ForContext(std::move(sourceContext)); }
};

// Keeps every event, for tests and for the in-game console.
class MemorySink : public ILogSink {
public:
    void Emit(const LogEvent& logEvent) override { Events.push_back(logEvent); }
    std::vector<LogEvent> Events;
    bool Contains(std::string_view renderedMessage) const;
};

// Writes "[{SourceContext}] {Message:lj}{NewLine}{Exception}" to the engine log, using the entry
// type that matches the level.
class EngineConsoleSink : public ILogSink {
public:
    void Emit(const LogEvent& logEvent) override;
};

} // namespace Engine::Logging
