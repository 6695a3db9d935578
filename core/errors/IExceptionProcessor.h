#pragma once
#include <exception>
#include <string>

#include "core/errors/ErrorHandler.h"

namespace Core::Runtime::ErrorsHandling::Interfaces {

// One stage of the error pipeline. `ProcessException` must call `onComplete` once,
// at once or later; `Interrupt` true ends the exception's processing, false passes it on.
class IExceptionProcessor {
public:
    virtual ~IExceptionProcessor() = default;

    virtual void ProcessException(std::exception_ptr exception, ErrorHandler::CompletionHandler onComplete) = 0;

    // The processor's text form (its full dotted type name), used by "{0} already registered".
    // The default derives it from the dynamic type ("A::B::C" becomes "A.B.C"); processors that
    // declare GAMEHOST_TYPE_NAME should return Engine::FullTypeName of themselves.
    virtual std::string ToString() const;
};

} // namespace Core::Runtime::ErrorsHandling::Interfaces

GAMEHOST_TYPE_NAME(Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor,
                   "Core.Runtime.ErrorsHandling.Interfaces.IExceptionProcessor", "Core");
