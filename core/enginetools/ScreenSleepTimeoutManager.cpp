/*
 * Switches the screen's sleep timeout between never and the system setting, following one loading
 * flag that SetLoading stores and UpdateSleepTimeout applies.
 */
#include "core/enginetools/ScreenSleepTimeoutManager.h"

#include "engine/platform/Screen.h"

namespace Core::Runtime::EngineTools {

namespace SleepTimeout = Engine::Platform::SleepTimeout;
using Engine::Platform::Screen;

void ScreenSleepTimeoutManager::Initialize() { Screen::SetSleepTimeout(SleepTimeout::SystemSetting); }

void ScreenSleepTimeoutManager::SetLoading(bool loading) {
    _loading = loading;
    UpdateSleepTimeout();
}

void ScreenSleepTimeoutManager::UpdateSleepTimeout() {
    Screen::SetSleepTimeout(_loading ? SleepTimeout::NeverSleep : SleepTimeout::SystemSetting);
}

void ScreenSleepTimeoutManager::Terminate() {
    // Cleared as well, so a later UpdateSleepTimeout does not bring the never-sleep setting back.
    _loading = false;
    Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
}

} // namespace Core::Runtime::EngineTools
