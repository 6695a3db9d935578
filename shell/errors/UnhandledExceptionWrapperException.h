#pragma once
// A failure the engine logged (an exception escaping an engine callback) brought into the error
// pipeline: its message is the logged condition, a line break and the logged stack trace.
#include "engine/base/Exceptions.h"

namespace App::Runtime::ErrorsHandling {

GAMEHOST_EXCEPTION_IN(UnhandledExceptionWrapperException, Engine::Exception,
                      "App.Runtime.ErrorsHandling.UnhandledExceptionWrapperException", "App");

} // namespace App::Runtime::ErrorsHandling

GAMEHOST_TYPE_NAME(App::Runtime::ErrorsHandling::UnhandledExceptionWrapperException,
                   "App.Runtime.ErrorsHandling.UnhandledExceptionWrapperException", "App");
