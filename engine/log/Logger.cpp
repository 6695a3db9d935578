/*
 * Turns a message template and its arguments into a LogEvent and passes it to the sinks.
 * Logger::WriteValues parses the template to give each value its name, and LogCore::Emit filters
 * by level and calls the sinks in turn. A sink that wants text calls RenderMessage, which parses
 * the same template again and fills the holes from the stored properties. The process-wide core
 * and logger live in one static that SetGlobal replaces.
 */
#include "engine/log/Logger.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"

namespace Engine::Logging {

std::string_view LevelShortName(LogLevel level) {
    switch (level) {
    case LogLevel::Verbose: return "VRB";
    case LogLevel::Debug: return "DBG";
    case LogLevel::Information: return "INF";
    case LogLevel::Warning: return "WRN";
    case LogLevel::Error: return "ERR";
    case LogLevel::Fatal: return "FTL";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "INF";
}

namespace {

// Splits "{name:format}" holes; "{{" and "}}" are literal braces.
template <class OnText, class OnHole>
void ParseTemplate(std::string_view text, OnText onText, OnHole onHole) {
    size_t i = 0;
    std::string literal;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            literal.push_back('{');
            i += 2;
        } else if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            literal.push_back('}');
            i += 2;
        } else if (c == '{') {
            auto close = text.find('}', i);
            if (close == std::string_view::npos) {
                // A brace that is never closed is ordinary text, so the rest of the template is
                // kept as it stands.
                literal.append(text.substr(i));
                break;
            }
            // Pending text goes out before the hole, so the callbacks run in template order.
            if (!literal.empty()) {
                onText(literal);
                literal.clear();
            }
            auto hole = text.substr(i + 1, close - i - 1);
            auto colon = hole.find(':');
            auto name = hole.substr(0, colon);
            // A leading "@" or "$" is not part of the name: "{@user:lj}" gives the name "user" and
            // the format "lj".
            if (!name.empty() && (name[0] == '@' || name[0] == '$')) name.remove_prefix(1);
            onHole(name, colon == std::string_view::npos ? std::string_view{} : hole.substr(colon + 1));
            i = close + 1;
        } else {
            literal.push_back(c);
            ++i;
        }
    }
    if (!literal.empty()) onText(literal);
}

} // namespace

const LogProperty* LogEvent::FindProperty(std::string_view name) const {
    for (const auto& property : Properties) {
        // The first match wins. The pointer refers into Properties and is valid only until that
        // vector changes.
        if (property.Name == name) return &property;
    }
    return nullptr;
}

std::string LogEvent::RenderMessage() const {
    std::string out;
    ParseTemplate(
        MessageTemplate, [&](const std::string& text) { out += text; },
        [&](std::string_view name, std::string_view) {
            if (const auto* property = FindProperty(name)) out += property->Text;
            else {
                // A hole without a value stays visible by name but loses its format: "{count:000}"
                // renders as "{count}".
                out += '{';
                out.append(name);
                out += '}';
            }
        });
    return out;
}

void LogCore::Emit(const LogEvent& logEvent) {
    // Logger::Write has filtered already, but events from WriteValues or a direct call arrive here
    // unfiltered.
    if (logEvent.Level < _minimumLevel) return;
    for (const auto& sink : _sinks) {
        // A broken sink must not take the others, or the caller, down with it.
        try {
            sink->Emit(logEvent);
        } catch (...) {
            ReportSinkFailure(*sink, std::current_exception());
        }
    }
}

void LogCore::ReportSinkFailure(const ILogSink& sink, std::exception_ptr error) {
    // Once per sink: a sink that fails on every event would otherwise bury everything else.
    if (std::find(_failedSinks.begin(), _failedSinks.end(), &sink) != _failedSinks.end()) return;
    // Recorded before reporting, so if a log listener writes back to this core and the sink fails
    // again, the nested call returns above.
    _failedSinks.push_back(&sink);
    std::string reason = Describe(error).Message;
    std::string message = "A log sink failed and its events are lost until it recovers: " + reason;
    std::fprintf(stderr, "gamehost: %s\n", message.c_str());
    try {
        // Swallowed because this runs while an event is being emitted, and logging must not throw
        // at its caller.
        EngineLog::Error(message);
    } catch (...) {
    }
}

void LogCore::Flush() {
    for (const auto& sink : _sinks) sink->Flush();
}

void LogCore::Close() {
    // Flushes while the sinks are still attached. Events emitted after the clear go nowhere.
    Flush();
    _sinks.clear();
}

void Logger::WriteValues(LogLevel level, const std::exception_ptr& error, std::string_view messageTemplate,
                         std::vector<LogProperty> values) const {
    if (!_core) return;
    LogEvent logEvent;
    logEvent.Timestamp = std::chrono::system_clock::now();
    logEvent.Level = level;
    logEvent.MessageTemplate = std::string(messageTemplate);
    logEvent.SourceContext = _sourceContext;
    logEvent.Exception = error;
    size_t next = 0;
    ParseTemplate(
        messageTemplate, [](const std::string&) {},
        [&](std::string_view name, std::string_view) {
            // Values are matched by position, and a repeated name uses up none: "{a} {b} {a}" with
            // 1 and 2 gives a=1 and b=2. Surplus values are dropped, and surplus holes get no
            // property.
            if (next >= values.size() || logEvent.FindProperty(name)) return;
            auto property = values[next++];
            property.Name = std::string(name);
            logEvent.Properties.push_back(std::move(property));
        });
    _core->Emit(logEvent);
}

namespace {
struct GlobalLogger {
    std::shared_ptr<LogCore> Core;
    Logger Instance;
};
GlobalLogger& Global() {
    static GlobalLogger global;
    return global;
}
} // namespace

// The qualifier is needed: a plain Global() here would find this method and recurse.
const Logger& Log::Global() { return Logging::Global().Instance; }

void Log::SetGlobal(std::shared_ptr<LogCore> core) {
    Logging::Global().Core = core;
    // Assigns into the same object, so references from Log::Global see the new core, while loggers
    // made earlier by ForContext keep their old one.
    Logging::Global().Instance = Logger(std::move(core), "");
}

std::shared_ptr<LogCore> Log::GlobalCore() { return Logging::Global().Core; }

bool MemorySink::Contains(std::string_view renderedMessage) const {
    for (const auto& logEvent : Events) {
        // Compares the whole rendered message, not a part of it.
        if (logEvent.RenderMessage() == renderedMessage) return true;
    }
    return false;
}

void EngineConsoleSink::Emit(const LogEvent& logEvent) {
    std::string line = "[" + logEvent.SourceContext + "] " + logEvent.RenderMessage() + "\n";
    // The exception travels as text inside the line, so the entry type depends on the level alone.
    if (logEvent.Exception) line += Describe(logEvent.Exception).Text;
    switch (logEvent.Level) {
    case LogLevel::Warning: EngineLog::Warning(line); break;
    case LogLevel::Error:
    case LogLevel::Fatal: EngineLog::Error(line); break;
    default: EngineLog::Log(line); break;
    }
}

} // namespace Engine::Logging
