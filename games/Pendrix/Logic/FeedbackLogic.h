#pragma once
// The sounds of the moments of play, a light haptic pulse when an item is placed, and the
// module's music.
#include <memory>

#include "games/skeleton/Skeleton/Logic.h"

namespace Games::Pendrix::Logic {

class FeedbackLogic : public Skeleton::Logic::SoundLogicBase {
public:
    static constexpr const char* BasketSelectName = "BasketSelect";
    static constexpr const char* BoxCompleteName = "BoxComplete";
    static constexpr const char* ButtonClickName = "ButtonClick";
    static constexpr const char* ImpressionShowName = "ImpressionShow";
    static constexpr const char* ItemPlaceName = "ItemPlace";
    static constexpr const char* WinShowName = "WinShow";

    // Takes the sound and resource managers from DependencyScope::Game.
    FeedbackLogic() = default;

    // Fetches the six preloaded clips; a missing one fails here.
    void Initialize() override;

    void NotifyBasketSelected();
    void NotifyButtonClicked();
    void NotifyBoxCompleted();
    void NotifyWinShown();
    void NotifyImpressionShown();
    // The placing sound, then the light-impact haptic preset.
    void NotifyItemPlaced();

private:
    void Play(const std::shared_ptr<const Engine::Assets::AudioClip>& clip);

    std::shared_ptr<const Engine::Assets::AudioClip> _basketChoose;
    std::shared_ptr<const Engine::Assets::AudioClip> _boxComplete;
    std::shared_ptr<const Engine::Assets::AudioClip> _buttonClick;
    std::shared_ptr<const Engine::Assets::AudioClip> _impressionShow;
    std::shared_ptr<const Engine::Assets::AudioClip> _itemPlace;
    std::shared_ptr<const Engine::Assets::AudioClip> _winShow;
};

// Plays the preloaded "MainTheme" as the music at volume 0.2.
class MusicLogic : public Skeleton::Logic::MusicLogicBase {};

} // namespace Games::Pendrix::Logic

GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::FeedbackLogic, "Games.Pendrix.Logic.FeedbackLogic", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::MusicLogic, "Games.Pendrix.Logic.MusicLogic", "Pendrix");
