#pragma once
// Marrowby's views: the game screen that lies over the field, and the win dialog that play does
// not open yet. The privacy-policy dialog is the skeleton's (MarrowbyModule.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"
#include "games/Marrowby/Logic/WavesLogic.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Marrowby::Ui::Screen {

// Carries no controls and takes no rays, so touches reach the field below it.
class ScreenMarrowby : public App::Runtime::Ui::ScreenBase {
public:
    // Template set-up.
    void SetTemplateFields(Engine::Ui::Text* labelWaveCounter, Engine::Ui::Text* labelNextWave) {
        _labelWaveCounter = labelWaveCounter;
        _labelNextWave = labelNextWave;
    }

    // Listens to the end of each turn for as long as the screen is open.
    void BuildView();
    void HandleWaveChanged(std::int32_t waveIndex);

    Engine::Ui::Text* LabelWaveCounter() const { return _labelWaveCounter.Get(); }
    Engine::Ui::Text* LabelNextWave() const { return _labelNextWave.Get(); }
    // The last number of finished turns the screen heard of.
    std::optional<std::int32_t> LastWaveIndex() const { return _lastWaveIndex; }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Logic::WavesLogic> _wavesLogic;
    Engine::Ref<Engine::Ui::Text> _labelWaveCounter;
    Engine::Ref<Engine::Ui::Text> _labelNextWave;
    std::optional<std::int32_t> _lastWaveIndex;
};

} // namespace Games::Marrowby::Ui::Screen

GAMEHOST_TYPE_NAME(Games::Marrowby::Ui::Screen::ScreenMarrowby, "Games.Marrowby.Ui.Screen.ScreenMarrowby", "Marrowby");
