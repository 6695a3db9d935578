/*
 * Turns the neck toward the pointer once per frame. Initialize starts the frame task and records
 * the neck's resting angles; each update then takes the pointer from screen to local to relative
 * values through ScreenOstrelle and writes the angles TurnedAngles computes. The constructor
 * injects the services, so Initialize can rely on them.
 */
#include "games/Ostrelle/Logic/Logic.h"

#include "core/lifecycle/DependencyScope.h"
#include "engine/loop/FrameLoop.h"
#include "engine/ui/RectTransform.h"
#include "games/Ostrelle/OstrelleModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Ostrelle::Logic {

using App::Runtime::DependencyInjection::DependencyScope;

HeadFollowingLogic::HeadFollowingLogic() { DependencyScope::Game().Inject(*this); }

void HeadFollowingLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::OstrelleSceneProvider>();
    _taskAggregator = injector.Resolve<Core::Runtime::EngineTools::Aggregators::TaskAggregator>();
    _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>();
}

void HeadFollowingLogic::Initialize() {
    _taskAggregator->LaunchEachFrame([this] { UpdateEachFrame(); });
    // The resting angles are read once. Each frame adds its turn to them and not to the current x
    // and y, so the turn can't build up.
    const glm::vec3 angles = _sceneProvider->TransformNeck().LocalEulerAngles();
    _initHeadX = angles.x;
    _initHeadY = angles.y;
}

void HeadFollowingLogic::Terminate() { _taskAggregator->Terminate(); }

glm::vec3 HeadFollowingLogic::TurnedAngles(const Definitions::BubblesDef& bubbles, float initHeadX, float initHeadY, glm::vec2 relative,
                                           glm::vec3 current) {
    // With a resting x of 10, a down limit of 20 and relative.y of -0.5, x becomes 0. At exactly 0
    // the choice of limit makes no difference.
    const float upOrDown = relative.y > 0.0f ? bubbles.HeadXRotationUpMaximumDelta : bubbles.HeadXRotationDownMaximumDelta;
    return {initHeadX + relative.y * upOrDown, initHeadY + relative.x * bubbles.HeadYRotationMaximumDelta, current.y};
}

void HeadFollowingLogic::UpdateEachFrame() {
    const glm::vec2 pointer = Engine::World::Current().Touch().PointerPosition();
    auto* screen = dynamic_cast<Ui::Screen::ScreenOstrelle*>(_uiManager->GetTopView(App::Runtime::Ui::UiLayers::Screen));
    // Without this screen on top the neck keeps its last angles.
    if (!screen) return;
    glm::vec2 local{0.0f};
    if (!Engine::Ui::ScreenPointToLocalPointInRectangle(Engine::Ui::RectOf(screen->GetSceneObject()), pointer, local)) return;
    const glm::vec2 relative = screen->GetRelativeValues(local);
    auto& neck = _sceneProvider->TransformNeck();
    neck.SetLocalEulerAngles(TurnedAngles(_defs->Bubbles, _initHeadX, _initHeadY, relative, neck.LocalEulerAngles()));
}

} // namespace Games::Ostrelle::Logic
