#pragma once
#include "engine/base/TypeName.h"

namespace Core::Runtime::Initializables {

// The two-step lifecycle of every long-lived service: `Initialize` starts the
// object's work, `Terminate` ends it.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
    virtual void Terminate() = 0;
};

} // namespace Core::Runtime::Initializables

GAMEHOST_TYPE_NAME(Core::Runtime::Initializables::IInitializable, "Core.Runtime.Initializables.IInitializable", "Core");
