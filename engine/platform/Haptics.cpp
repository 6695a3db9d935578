#include "engine/platform/Haptics.h"

namespace Engine::Platform {

namespace {
struct HapticsState {
    bool Initialized = false;
    bool DeviceHasHaptics = false; // a desktop has none
};

HapticsState& State() {
    static HapticsState state;
    return state;
}
} // namespace

void Haptics::Initialize() { State().Initialized = true; }
bool Haptics::IsInitialized() { return State().Initialized; }
bool Haptics::DeviceMeetsMinimumRequirements() { return State().Initialized && State().DeviceHasHaptics; }

void Haptics::SetDeviceHasHapticsForTests(bool hasHaptics) { State().DeviceHasHaptics = hasHaptics; }
void Haptics::ResetForTests() { State() = HapticsState{}; }

} // namespace Engine::Platform
