/*
 * Polls the keyboard once a frame through the view's task aggregator, shows the smile of a pressed
 * key and schedules its hiding. Both tasks belong to the view, so closing it cancels them.
 */
#include "shell/ui/widgets/smiles/WidgetSmiles.h"

#include "engine/loop/FrameLoop.h"
#include "engine/animation/Animator.h"

namespace App::Runtime::Ui::Widgets::Smiles {

using Core::Runtime::EngineTools::Aggregators::DelayFromSeconds;

void WidgetSmiles::BuildView() {
    Engine::Deref(GetTaskAggregator()).LaunchEachFrame([this] { CheckHotkeys(); });
    DeactivateAll();
}

void WidgetSmiles::DeactivateAll() {
    for (const auto& hotkey : _smileHotkeys) Engine::Deref(hotkey.SmileObject()).SetActive(false);
}

void WidgetSmiles::CheckHotkeys() {
    const auto& keyboard = Engine::Input::CurrentKeyboard();
    for (const auto& hotkey : _smileHotkeys) {
        if (!keyboard.GetKeyDown(hotkey.KeyCode())) continue;
        // Hiding all smiles first keeps one visible at a time; if two hotkeys go down in the same
        // frame, the later list entry stays shown.
        DeactivateAll();
        auto& smile = Engine::Deref(hotkey.SmileObject());
        smile.SetActive(true);
        // The clip of the state the animator plays on layer 0 now that the smile is shown.
        auto& animator = Engine::Deref(smile.GetComponent<Engine::Animation::Animator>());
        if (!animator.Controller() || animator.LayerCount() == 0) {
            throw Engine::ArgumentOutOfRangeException("index", "The smile " + smile.Name() + " plays no clip on layer 0");
        }
        float clipLength = animator.GetCurrentStateInfo(0).Length;
        // A later press does not withdraw this deactivation.
        Engine::Ref<Engine::SceneObject> smileRef(&smile);
        // The task holds a Ref and checks it when the delay ends, since the smile may be gone by
        // then.
        Engine::Deref(GetTaskAggregator()).LaunchAfterDelay(
            [smileRef] {
                if (auto* alive = smileRef.Get()) alive->SetActive(false);
            },
            DelayFromSeconds(clipLength));
    }
}

} // namespace App::Runtime::Ui::Widgets::Smiles
