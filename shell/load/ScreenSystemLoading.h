#pragma once
// The loading screen: a looping animation and one line naming the step in progress with the
// share of steps already done ("Loading definitions 42%").
#include <memory>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"
#include "shell/ui/views/ScreenBase.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace App::Runtime::Ui::Screens::System {

class ScreenSystemLoading : public ScreenBase {
public:
    // Template set-up.
    void SetTemplateFields(NodwickAnimations::NodwickAnimator* nodwickAnimator, Engine::Ui::Text* labelLoadingText) {
        _nodwickAnimator = nodwickAnimator;
        _labelLoadingText = labelLoadingText;
    }

    Engine::Ui::Text* LabelLoadingText() const { return _labelLoadingText.Get(); }
    NodwickAnimations::NodwickAnimator* Animator() const { return _nodwickAnimator.Get(); }

    // Empties the label and plays the animator's first animation in an endless loop.
    void BuildView();
    // "{text of the key} {whole percent}%", the percentage truncated; a key the dictionary lacks
    // fails here.
    void SetProgressAndTaskName(float progress, const std::string& taskName);

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _nodwickAnimator;
    Engine::Ref<Engine::Ui::Text> _labelLoadingText;
};

} // namespace App::Runtime::Ui::Screens::System

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Screens::System::ScreenSystemLoading, "App.Runtime.Ui.Screens.System.ScreenSystemLoading",
                   "App");
