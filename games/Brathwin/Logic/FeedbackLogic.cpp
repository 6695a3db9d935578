/*
 * Loads the four clips once in Initialize, after which each notification hands its clip to the
 * sound manager through Play.
 */
#include "games/Brathwin/Logic/FeedbackLogic.h"

namespace Games::Brathwin::Logic {

using Engine::Assets::AudioClip;

void FeedbackLogic::Initialize() {
    _buttonClick = _resourceManager->LoadResourcePreloaded<AudioClip>(ButtonClickName);
    _winShow = _resourceManager->LoadResourcePreloaded<AudioClip>(WinShowName);
    _jarOpen = _resourceManager->LoadResourcePreloaded<AudioClip>(JarOpenName);
    _jarClose = _resourceManager->LoadResourcePreloaded<AudioClip>(JarCloseName);
}

// The null test covers a notification that comes before the clips are loaded; the sound manager is
// not touched then.
void FeedbackLogic::Play(const std::shared_ptr<const AudioClip>& clip) {
    if (clip) _soundManager->PlayAndForget(clip, 1.0f, 1.0f);
}

void FeedbackLogic::NotifyButtonClicked() { Play(_buttonClick); }
void FeedbackLogic::NotifyWinShown() { Play(_winShow); }
void FeedbackLogic::NotifyJarOpen() { Play(_jarOpen); }
void FeedbackLogic::NotifyJarClose() { Play(_jarClose); }

} // namespace Games::Brathwin::Logic
