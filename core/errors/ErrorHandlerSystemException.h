/*
 * Defines an engine exception that carries a message, optionally with the exception that caused
 * it, and reports its own dotted type name.
 */
#pragma once
#include <exception>
#include <string>

#include "engine/base/Exceptions.h"

namespace Core::Runtime::ErrorsHandling::Exceptions {

// The pipeline's own exception type; nothing raises it.
class ErrorHandlerSystemException : public Engine::Exception {
public:
    explicit ErrorHandlerSystemException(std::string message) : Engine::Exception(std::move(message)) {}
    ErrorHandlerSystemException(std::string message, std::exception_ptr innerException)
        : Engine::Exception(std::move(message), std::move(innerException)) {}

    // Gives the full name, the short name and the module; the full name and module repeat the
    // strings of the type-name declaration below and must change together with them.
    Engine::TypeIdentity Type() const override {
        return {"Core.Runtime.ErrorsHandling.Exceptions.ErrorHandlerSystemException", "ErrorHandlerSystemException",
                "Core"};
    }
};

} // namespace Core::Runtime::ErrorsHandling::Exceptions

GAMEHOST_TYPE_NAME(Core::Runtime::ErrorsHandling::Exceptions::ErrorHandlerSystemException,
                   "Core.Runtime.ErrorsHandling.Exceptions.ErrorHandlerSystemException", "Core");
