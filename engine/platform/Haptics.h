#pragma once
// The vibration service. A phone plays haptic patterns once its service is initialized and the
// device meets the service's minimum platform requirements; a desktop has no vibration motor,
// so it never meets them.
#include "engine/base/TypeName.h"

namespace Engine::Platform {

class Haptics {
public:
    static void Initialize();
    static bool IsInitialized();
    // False before Initialize, and on a device without haptics.
    static bool DeviceMeetsMinimumRequirements();

    // Lets a test stand for a device that has haptics; with Reset back to none and not
    // initialized.
    static void SetDeviceHasHapticsForTests(bool hasHaptics);
    static void ResetForTests();
};

} // namespace Engine::Platform
