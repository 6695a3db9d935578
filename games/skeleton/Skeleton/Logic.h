#pragma once
// The skeleton's two sound managers: the module's music, and the click of its controls. Both
// take the sound manager and the resource manager from DependencyScope::Game (which answers
// with the shell's from Application) and play clips the resource task preloaded.
#include <memory>

#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/assets/AssetTypes.h"
#include "engine/di/Injector.h"
#include "shell/sound/SoundManager.h"

namespace Games::Skeleton::Logic {

class SoundLogicBase : public Core::Runtime::Initializables::IInitializable {
public:
    void Inject(Engine::Di::Injector& injector);
    void Terminate() override {}

protected:
    // Fills the collaborators from DependencyScope::Game.
    SoundLogicBase();

    std::shared_ptr<App::Runtime::SoundSystem::SoundManager> _soundManager;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
};

class MusicLogicBase : public SoundLogicBase {
public:
    static constexpr const char* MainThemeName = "MainTheme";
    static constexpr float MusicVolume = 0.2f;

    // Starts the preloaded "MainTheme" as the music. Terminate leaves it playing: the sound
    // manager owns the music channel and ends it itself.
    void Initialize() override;
};

class FeedbackLogicBase : public SoundLogicBase {
public:
    static constexpr const char* ButtonClickName = "ButtonClick";

    // Fetches the preloaded "ButtonClick".
    void Initialize() override;
    // Plays the click once at full volume and normal pitch; nothing before Initialize.
    void NotifyButtonClicked();

    const std::shared_ptr<const Engine::Assets::AudioClip>& ButtonClick() const { return _buttonClick; }

protected:
    std::shared_ptr<const Engine::Assets::AudioClip> _buttonClick;
};

template <class M>
class MusicLogic : public MusicLogicBase {};

template <class M>
class FeedbackLogic : public FeedbackLogicBase {};

} // namespace Games::Skeleton::Logic
