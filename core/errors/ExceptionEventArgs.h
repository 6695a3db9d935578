#pragma once
#include <exception>

#include "engine/base/TypeName.h"

namespace Core::Runtime::ErrorsHandling {

// The exception concerned by an `OnErrorProcessStarted`/`OnErrorProcessFinished` raise.
struct ExceptionEventArgs {
    std::exception_ptr Error;
};

} // namespace Core::Runtime::ErrorsHandling

GAMEHOST_TYPE_NAME(Core::Runtime::ErrorsHandling::ExceptionEventArgs, "Core.Runtime.ErrorsHandling.ExceptionEventArgs",
                   "Core");
