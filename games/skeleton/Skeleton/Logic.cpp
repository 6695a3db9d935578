/*
 * Plays clips that it looks up by name among the preloaded resources, so the resource step must
 * finish before the managers' Initialize runs.
 */
#include "games/skeleton/Skeleton/Logic.h"

#include "core/lifecycle/DependencyScope.h"

namespace Games::Skeleton::Logic {

// Injecting in the base constructor sets both collaborators before a derived Initialize can use
// them.
SoundLogicBase::SoundLogicBase() { App::Runtime::DependencyInjection::DependencyScope::Game().Inject(*this); }

void SoundLogicBase::Inject(Engine::Di::Injector& injector) {
    _soundManager = injector.Resolve<App::Runtime::SoundSystem::SoundManager>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

void MusicLogicBase::Initialize() {
    auto clip = _resourceManager->LoadResourcePreloaded<Engine::Assets::AudioClip>(MainThemeName);
    _soundManager->PlayMusic(clip, MusicVolume);
}

void FeedbackLogicBase::Initialize() {
    _buttonClick = _resourceManager->LoadResourcePreloaded<Engine::Assets::AudioClip>(ButtonClickName);
}

void FeedbackLogicBase::NotifyButtonClicked() {
    // The clip stays null until Initialize has fetched it.
    if (!_buttonClick) return;
    _soundManager->PlayAndForget(_buttonClick, 1.0f, 1.0f);
}

} // namespace Games::Skeleton::Logic
