/*
 * Shows one reaction at a time in answer to the game's events. InjectMembers fetches the two
 * managers, BuildView subscribes to them and to the restart area, and each game event then ends in
 * Show. The references from SetTemplateFields must be in place before BuildView, which checks the
 * restart area and the good reactions.
 */
#include "games/Tessaly/Ui/ScreenTessaly.h"

#include <algorithm>

#include "core/systemstate/GameRestarter.h"
#include "engine/base/Exceptions.h"

namespace Games::Tessaly::Ui::Screen {

void ScreenTessaly::SetTemplateFields(UiClickBypasser* clickListenerRestart, Engine::SceneObject* defaultReaction,
                                      std::vector<Engine::SceneObject*> goodReactions, Engine::SceneObject* badReaction) {
    _clickListenerRestart = clickListenerRestart;
    _defaultReaction = defaultReaction;
    _goodReactions.clear();
    for (auto* reaction : goodReactions) _goodReactions.emplace_back(reaction);
    _badReaction = badReaction;
}

void ScreenTessaly::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _itemSelectingLogic = injector.Resolve<Logic::ItemSelectingLogic>();
    _levelChangingLogic = injector.Resolve<Logic::LevelChangingLogic>();
}

void ScreenTessaly::BuildView() {
    using Core::Runtime::Events::GameEvent;
    // The checks stand before the first subscription, so a screen that fails them is left with no
    // handler attached.
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "The screen is not initialized");
    auto& restart = Engine::Deref(_clickListenerRestart.Get(), "The screen has no restart area");
    // HandleWrongItemSelected relies on this: with an empty list its upper bound would be -1,
    // below the lower bound that std::clamp is given.
    if (_goodReactions.empty()) throw Engine::InvalidOperationException("The screen has no good reaction");
    subscriptions.ListenGameEvent(restart.OnClick(), GameEvent<>::Handler(this, &ScreenTessaly::HandleRestartClicked));
    subscriptions.ListenGameEvent(_itemSelectingLogic->OnWrongItemSelected(),
                                  GameEvent<std::int32_t>::Handler(this, &ScreenTessaly::HandleWrongItemSelected));
    subscriptions.ListenGameEvent(_itemSelectingLogic->OnNormalItemSelected(),
                                  GameEvent<>::Handler(this, &ScreenTessaly::HandleNormalItemSelected));
    subscriptions.ListenGameEvent(_levelChangingLogic->OnLevelChanged(), GameEvent<>::Handler(this, &ScreenTessaly::HandleLevelChanged));
}

void ScreenTessaly::HandleRestartClicked() {
    Core::Runtime::SystemState::GameRestarter::Restart(Core::Runtime::SystemState::GameRestartReason::User);
}

// A longer streak than there are reactions stays on the last one: with 3 reactions, streaks 0, 1
// and 2 pick their own and streak 5 picks index 2.
void ScreenTessaly::HandleWrongItemSelected(std::int32_t streak) {
    const auto last = static_cast<std::int32_t>(_goodReactions.size()) - 1;
    Show(_goodReactions[static_cast<std::size_t>(std::clamp(streak, 0, last))].Get());
}

void ScreenTessaly::HandleNormalItemSelected() { Show(_badReaction.Get()); }

void ScreenTessaly::HandleLevelChanged() { Show(_defaultReaction.Get()); }

// Hides all reactions before showing one, so the order of events does not matter. A null reaction
// leaves none visible.
void ScreenTessaly::Show(Engine::SceneObject* reaction) {
    if (auto* object = _defaultReaction.Get()) object->SetActive(false);
    for (const auto& good : _goodReactions)
        if (auto* object = good.Get()) object->SetActive(false);
    if (auto* object = _badReaction.Get()) object->SetActive(false);
    if (reaction) reaction->SetActive(true);
}

} // namespace Games::Tessaly::Ui::Screen
