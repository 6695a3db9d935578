#include "engine/platform/Haptics.h"

namespace Engine::Platform {

namespace {
struct HapticsState {
    bool Initialized = false;
    bool DeviceHasHaptics = false; // a desktop has none
    std::vector<HapticPreset> Requested;
};

HapticsState& State() {
    static HapticsState state;
    return state;
}
} // namespace

void Haptics::Initialize() { State().Initialized = true; }
bool Haptics::IsInitialized() { return State().Initialized; }
bool Haptics::DeviceMeetsMinimumRequirements() { return State().Initialized && State().DeviceHasHaptics; }

void Haptics::PlayPreset(HapticPreset preset) {
    // No motor to drive on this platform: the request itself is all there is to keep. A long
    // session pulses on every move, so only the latest requests stay.
    auto& requested = State().Requested;
    if (requested.size() >= Haptics::KeptRequests) requested.erase(requested.begin());
    requested.push_back(preset);
}

const std::vector<HapticPreset>& Haptics::RequestedPresets() { return State().Requested; }
void Haptics::ClearRequestedPresets() { State().Requested.clear(); }

void Haptics::SetDeviceHasHapticsForTests(bool hasHaptics) { State().DeviceHasHaptics = hasHaptics; }
void Haptics::ResetForTests() { State() = HapticsState{}; }

} // namespace Engine::Platform
