/*
 * Declares the exception with which the resource manager refuses bad names and mismatched
 * preloads.
 */
#pragma once
#include "engine/base/Exceptions.h"

namespace Core::Runtime::ResourceStorage {

GAMEHOST_EXCEPTION_IN(ResourceSystemException, Engine::Exception, "Core.Runtime.ResourceStorage.ResourceSystemException",
                      "Core");

} // namespace Core::Runtime::ResourceStorage
