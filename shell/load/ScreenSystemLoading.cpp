/*
 * Starts the looping animation, then turns each progress report into one localized line; the
 * localization manager must be injected before the first report.
 */
#include "shell/load/ScreenSystemLoading.h"

#include <fmt/format.h>

namespace App::Runtime::Ui::Screens::System {

void ScreenSystemLoading::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
}

void ScreenSystemLoading::BuildView() {
    _labelLoadingText->SetText("");
    _nodwickAnimator->BuildSequence(static_cast<const Engine::Object*>(this)).SetLoops(-1);
}

void ScreenSystemLoading::SetProgressAndTaskName(float progress, const std::string& taskName) {
    if (!_localizationManager) throw Engine::NullReferenceException("ScreenSystemLoading has no localization manager");
    std::string text = _localizationManager->GetValue(taskName);
    // The cast drops the fraction, so 0.428 shows as 42%. The value is not clamped here, so the
    // caller has to keep it between 0 and 1.
    auto percent = static_cast<int>(progress * 100.0f);
    _labelLoadingText->SetText(fmt::format("{0} {1}%", text, percent));
}

} // namespace App::Runtime::Ui::Screens::System
