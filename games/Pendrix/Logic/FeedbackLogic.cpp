/*
 * Loads six clips once and plays the matching one for each notification. Initialize has to come
 * first: until then the clip fields are null and Play returns without a sound.
 */
#include "games/Pendrix/Logic/FeedbackLogic.h"

#include "engine/platform/Haptics.h"

namespace Games::Pendrix::Logic {

using Engine::Assets::AudioClip;

void FeedbackLogic::Initialize() {
    // The clips are requested as preloaded, so the load step must have brought them in before this
    // runs.
    _basketChoose = _resourceManager->LoadResourcePreloaded<AudioClip>(BasketSelectName);
    _boxComplete = _resourceManager->LoadResourcePreloaded<AudioClip>(BoxCompleteName);
    _buttonClick = _resourceManager->LoadResourcePreloaded<AudioClip>(ButtonClickName);
    _impressionShow = _resourceManager->LoadResourcePreloaded<AudioClip>(ImpressionShowName);
    _itemPlace = _resourceManager->LoadResourcePreloaded<AudioClip>(ItemPlaceName);
    _winShow = _resourceManager->LoadResourcePreloaded<AudioClip>(WinShowName);
}

void FeedbackLogic::Play(const std::shared_ptr<const AudioClip>& clip) {
    // Lets a notification that arrives before Initialize pass silently.
    if (!clip) return;
    _soundManager->PlayAndForget(clip, 1.0f, 1.0f);
}

void FeedbackLogic::NotifyBasketSelected() { Play(_basketChoose); }
void FeedbackLogic::NotifyButtonClicked() { Play(_buttonClick); }
void FeedbackLogic::NotifyBoxCompleted() { Play(_boxComplete); }
void FeedbackLogic::NotifyWinShown() { Play(_winShow); }
void FeedbackLogic::NotifyImpressionShown() { Play(_impressionShow); }

void FeedbackLogic::NotifyItemPlaced() {
    Play(_itemPlace);
    // Stands outside Play, so the pulse is given even when there is no clip to play.
    Engine::Platform::Haptics::PlayPreset(Engine::Platform::HapticPreset::LightImpact);
}

} // namespace Games::Pendrix::Logic
