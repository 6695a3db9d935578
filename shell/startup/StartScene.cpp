/*
 * Builds the first scene in code: the start component, the UI root with its layers and input
 * blocker, and the event system. AppManager later searches the scene for the layer collection made
 * here, so the build must be complete before the start component's OnCreate runs.
 * RegisterBuildScenes only hands the catalogue the builder function under the scene's name.
 */
#include "shell/startup/StartScene.h"

#include "core/ui/canvas/CanvasLayerCollection.h"
#include "core/ui/canvas/GameCanvasScaler.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "shell/startup/AppInitializer.h"
#include "shell/startup/TouchScaling.h"

namespace App::Runtime {

void BuildStartScene(Engine::Scene&) {
    // The start component comes first so that its creation runs before every other one.
    auto* initializer = Engine::SceneObject::Create("-AppInitializer")->AddComponent<AppInitializer>();

    auto* uiRoot = Engine::Ui::CreateUiObject("-UiRoot");
    int uiLayer = Engine::Layers::NameToLayer("UI");
    // A negative index means that no such layer exists; the root then keeps its default one.
    if (uiLayer >= 0) uiRoot->SetLayer(uiLayer);
    uiRoot->AddComponent<Engine::Ui::Canvas>();
    uiRoot->AddComponent<Core::Runtime::Ui::Behaviours::GameCanvasScaler>()->SetReferenceResolution({1080.0f, 1920.0f});

    auto* layersObject = Engine::Ui::CreateUiObject("Layers", uiRoot);
    Engine::Ui::RectOf(*layersObject).Stretch();
    auto* collection = layersObject->AddComponent<Core::Runtime::Ui::CanvasVisualizer::CanvasLayerCollection>();

    // A dimmed full-screen graphic that catches taps beside a blocking view.
    auto* blocker = Engine::Ui::CreateUiObject("InputBlocker", layersObject);
    Engine::Ui::RectOf(*blocker).Stretch();
    blocker->AddComponent<Engine::Ui::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.6f});
    blocker->AddComponent<Core::Runtime::Ui::CanvasVisualizer::InputBlocker>();
    // Starts switched off, since an active blocker would dim the screen and catch taps at once.
    blocker->SetActive(false);
    collection->SetInputBlockerObject(blocker);

    auto* eventSystem = Engine::SceneObject::Create("-EventSystem");
    eventSystem->AddComponent<Engine::Ui::EventSystem>(Engine::World::Current().Touch());
    eventSystem->AddComponent<TouchScaling>();

    // OnCreate goes through this list just once, so objects handed over later would not be kept
    // alive.
    initializer->SetDontDestroyObjects({uiRoot, eventSystem});
}

void RegisterBuildScenes(Engine::Assets::AssetCatalogue& catalogue) {
    catalogue.RegisterBuildScene(StartSceneName, &BuildStartScene);
}

} // namespace App::Runtime
