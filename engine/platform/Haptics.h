#pragma once
// The vibration service. A phone plays haptic patterns once its service is initialized and the
// device meets the service's minimum platform requirements; a desktop has no vibration motor,
// so it never meets them.
#include <cstddef>
#include <vector>

#include "engine/base/TypeName.h"

namespace Engine::Platform {

// The patterns a phone's haptics player offers.
enum class HapticPreset { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

class Haptics {
public:
    static void Initialize();
    static bool IsInitialized();
    // False before Initialize, and on a device without haptics.
    static bool DeviceMeetsMinimumRequirements();

    // Plays a pattern on a device that meets the requirements; elsewhere it does nothing. Every
    // request is recorded, played or not, so a desktop run shows what a phone would have felt.
    static void PlayPreset(HapticPreset preset);
    // The latest requests, oldest first, at most KeptRequests of them.
    static const std::vector<HapticPreset>& RequestedPresets();
    static constexpr std::size_t KeptRequests = 64;

    static void ClearRequestedPresets();

    // Lets a test stand for a device that has haptics; with Reset back to none and not
    // initialized.
    static void SetDeviceHasHapticsForTests(bool hasHaptics);
    static void ResetForTests();
};

} // namespace Engine::Platform
