#pragma once
// Tessaly's screen over the shelves: a face that reacts to each tap (a default look, a praise
// that grows with the streak of successes, a disappointed look) and a tap area in a corner that
// restarts the application. Only the tap area takes rays, so touches elsewhere reach the items.
#include <memory>
#include <vector>

#include "core/enginetools/bypassers/UiClickBypasser.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/Tessaly/Logic/Logic.h"
#include "shell/ui/views/ScreenBase.h"

namespace Games::Tessaly::Ui::Screen {

class ScreenTessaly : public App::Runtime::Ui::ScreenBase {
public:
    using UiClickBypasser = Core::Runtime::EngineTools::Bypassers::UiClickBypasser;

    // Template set-up: at least one good reaction.
    void SetTemplateFields(UiClickBypasser* clickListenerRestart, Engine::SceneObject* defaultReaction,
                           std::vector<Engine::SceneObject*> goodReactions, Engine::SceneObject* badReaction);

    // Listens to the restart area and to the picking and level events while the screen is open.
    void BuildView();

    void HandleRestartClicked();
    void HandleWrongItemSelected(std::int32_t streak);
    void HandleNormalItemSelected();
    void HandleLevelChanged();

    UiClickBypasser* ClickListenerRestart() const { return _clickListenerRestart.Get(); }
    Engine::SceneObject* DefaultReaction() const { return _defaultReaction.Get(); }
    Engine::SceneObject* GoodReaction(std::size_t index) const {
        return index < _goodReactions.size() ? _goodReactions[index].Get() : nullptr;
    }
    std::size_t GoodReactionCount() const { return _goodReactions.size(); }
    Engine::SceneObject* BadReaction() const { return _badReaction.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    // Hides every reaction, then shows the one given.
    void Show(Engine::SceneObject* reaction);

    std::shared_ptr<Logic::ItemSelectingLogic> _itemSelectingLogic;
    std::shared_ptr<Logic::LevelChangingLogic> _levelChangingLogic;
    Engine::Ref<UiClickBypasser> _clickListenerRestart;
    Engine::Ref<Engine::SceneObject> _defaultReaction;
    std::vector<Engine::Ref<Engine::SceneObject>> _goodReactions;
    Engine::Ref<Engine::SceneObject> _badReaction;
};

} // namespace Games::Tessaly::Ui::Screen

GAMEHOST_TYPE_NAME(Games::Tessaly::Ui::Screen::ScreenTessaly, "Games.Tessaly.Ui.Screen.ScreenTessaly", "Tessaly");
