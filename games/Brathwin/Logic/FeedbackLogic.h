#pragma once
// The sounds of the moments of play: the click of a control, the win dialog and the jar's lid
// coming off and going back on. Plays clips the resource task preloaded.
#include <memory>

#include "engine/assets/AssetTypes.h"
#include "engine/base/TypeName.h"
#include "games/skeleton/Skeleton/Logic.h"

namespace Games::Brathwin::Logic {

class FeedbackLogic : public Skeleton::Logic::SoundLogicBase {
public:
    static constexpr const char* ButtonClickName = "ButtonClick";
    static constexpr const char* WinShowName = "WinShow";
    static constexpr const char* JarOpenName = "JarOpen";
    static constexpr const char* JarCloseName = "JarClose";

    // Takes the sound and resource managers from DependencyScope::Game.
    FeedbackLogic() = default;

    // Fetches the four preloaded clips; a missing one fails here.
    void Initialize() override;

    // Each plays its clip once at full volume and normal pitch; nothing before Initialize.
    void NotifyButtonClicked();
    void NotifyWinShown();
    void NotifyJarOpen();
    void NotifyJarClose();

private:
    void Play(const std::shared_ptr<const Engine::Assets::AudioClip>& clip);

    std::shared_ptr<const Engine::Assets::AudioClip> _buttonClick;
    std::shared_ptr<const Engine::Assets::AudioClip> _winShow;
    std::shared_ptr<const Engine::Assets::AudioClip> _jarOpen;
    std::shared_ptr<const Engine::Assets::AudioClip> _jarClose;
};

// Plays the preloaded "MainTheme" as the music at volume 0.2.
class MusicLogic : public Skeleton::Logic::MusicLogicBase {};

} // namespace Games::Brathwin::Logic

// The type names come with the module's other skeleton names (BrathwinModule.h).
