#pragma once
// Ostrelle's one manager of its own: every frame it turns the head's neck toward the pointer,
// by the pointer's place relative to the bubbles' reference point on the screen.
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/aggregators/TaskAggregator.h"
#include "core/lifecycle/IInitializable.h"
#include "core/ui/UiManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "games/Ostrelle/Definitions/Definitions.h"

namespace Games::Ostrelle::SceneProvider {
class OstrelleSceneProvider;
}

namespace Games::Ostrelle::Logic {

class HeadFollowingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    HeadFollowingLogic();
    void Inject(Engine::Di::Injector& injector);

    // Takes the neck's angles as they are now and follows the pointer from the next frame on.
    void Initialize() override;
    void Terminate() override;

    void UpdateEachFrame();

    // The neck's local Euler angles for relative pointer values: the initial x moved by the up
    // or down limit times relY, the initial y by the sideways limit times relX, and z the neck's
    // y angle before this turn.
    static glm::vec3 TurnedAngles(const Definitions::BubblesDef& bubbles, float initHeadX, float initHeadY, glm::vec2 relative,
                                  glm::vec3 current);

    float InitHeadX() const { return _initHeadX; }
    float InitHeadY() const { return _initHeadY; }

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::OstrelleSceneProvider> _sceneProvider;
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::TaskAggregator> _taskAggregator;
    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    float _initHeadX = 0.0f;
    float _initHeadY = 0.0f;
};

} // namespace Games::Ostrelle::Logic

GAMEHOST_TYPE_NAME(Games::Ostrelle::Logic::HeadFollowingLogic, "Games.Ostrelle.Logic.HeadFollowingLogic", "Ostrelle");
