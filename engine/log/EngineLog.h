#pragma once
// The engine log: plain messages, warnings, errors and exceptions, with a message event that
// carries the condition text, the stack trace and the entry type.
#include <exception>
#include <string>

#include "engine/base/Signal.h"

namespace Engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

class EngineLog {
public:
    static void Log(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    // Writes "<Type>: <message>" with the exception's own stack trace.
    static void Exception(const std::exception_ptr& error);

    // Raised for every entry: condition, stack trace, type.
    static Signal<const std::string&, const std::string&, LogType>& OnMessage();

    // Whether entries are also printed to the process's standard streams (the application turns
    // it on; tests keep the console quiet).
    static void SetEcho(bool echo);

private:
    static void Write(const std::string& condition, const std::string& stackTrace, LogType type);
};

} // namespace Engine
