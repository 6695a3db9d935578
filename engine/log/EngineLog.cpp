/*
 * Funnels every log entry through Write, which first prints it if echo is on and then raises the
 * message signal. The echo flag and the signal are function-local statics, so they exist from
 * first use and are shared by the whole process.
 */
#include "engine/log/EngineLog.h"

#include <cstdio>

#include "engine/base/Exceptions.h"

namespace Engine {

namespace {
bool& Echo() {
    static bool echo = false;
    return echo;
}
} // namespace

Signal<const std::string&, const std::string&, LogType>& EngineLog::OnMessage() {
    static Signal<const std::string&, const std::string&, LogType> signal;
    return signal;
}

void EngineLog::SetEcho(bool echo) { Echo() = echo; }

void EngineLog::Write(const std::string& condition, const std::string& stackTrace, LogType type) {
    if (Echo()) {
        // Only plain messages go to standard output; the other types go to standard error.
        FILE* stream = type == LogType::Log ? stdout : stderr;
        std::fprintf(stream, "%s\n", condition.c_str());
        if (type == LogType::Exception && !stackTrace.empty()) std::fprintf(stream, "%s", stackTrace.c_str());
        std::fflush(stream);
    }
    // A failing listener must not turn one log entry into a cascade of them.
    try {
        OnMessage().Invoke(condition, stackTrace, type);
    } catch (...) {
        // Printed directly, because going through Write would call the failing listener again.
        std::fprintf(stderr, "engine log listener failed while handling: %s\n", condition.c_str());
    }
}

void EngineLog::Log(const std::string& message) { Write(message, {}, LogType::Log); }
void EngineLog::Warning(const std::string& message) { Write(message, {}, LogType::Warning); }
void EngineLog::Error(const std::string& message) { Write(message, {}, LogType::Error); }

void EngineLog::Exception(const std::exception_ptr& error) {
    auto details = Describe(error);
    Write(details.ShortTypeName + ": " + details.Message, details.StackTrace, LogType::Exception);
}

} // namespace Engine
