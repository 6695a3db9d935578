/*
 * Builds a small working shell UI in the fixture's constructor and takes it down in the
 * destructor, so a test only registers its templates and opens views. Templates go into the loader
 * by name and the view manager fetches them from there. The manager and the canvas visualizer are
 * given the same layer history, which ties opened views to the layer canvases. The dependency
 * scopes are static and outlive a single test, so they are cleared at both ends.
 */
#pragma once
// A headless world with the shell's view system: the scopes bound as the application binds them
// (error handler, aggregators), the seven layer canvases with the input blocker, the view manager
// over a history of the shell's layers, an event system, and view templates the test adds by name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/CoreBindings.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "core/ui/canvas/CanvasLayerCollection.h"
#include "core/ui/canvas/CanvasVisualizer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/UiLayers.h"
#include "support/HeadlessWorld.h"

namespace ShellTesting {

// Serves view templates from memory, so a test can supply views without resource files.
class MapLoader : public Core::Runtime::Ui::Interfaces::IUiResourcesLoader {
public:
    // An unknown name gives null and does not throw.
    std::shared_ptr<const Engine::ObjectTemplate> GetResource(const std::string& name) override {
        auto found = _templates.find(name);
        return found == _templates.end() ? nullptr : found->second;
    }
    void Add(const std::string& name, Engine::ObjectTemplate::Builder builder) {
        // Adding a name a second time replaces its template; whoever already holds the old one
        // keeps it alive through the shared pointer.
        _templates[name] = std::make_shared<Engine::ObjectTemplate>(name, std::move(builder));
    }
    // A canvas element with the view T on its root.
    template <class T>
    void Add(const std::string& name) {
        // The root is made a UI element before T is added, so T joins an element that already
        // fills its parent.
        Add(name, [](Engine::SceneObject& root) {
            Engine::Ui::MakeUiObject(root).Stretch();
            root.AddComponent<T>();
        });
    }

private:
    std::map<std::string, std::shared_ptr<const Engine::ObjectTemplate>> _templates;
};

class ShellUiFixture : public ::testing::Test {
protected:
    using DependencyScope = App::Runtime::DependencyInjection::DependencyScope;

    ShellUiFixture() {
        // Drops whatever an earlier test left bound, before anything is bound here.
        DependencyScope::Clear();
        auto& application = DependencyScope::Application();
        // The scope shares the very handler that tests read through Errors, so what is reported to
        // it can be checked there.
        application.BindInstance(Errors);
        App::Runtime::DependencyInjection::BindAggregators(application);

        Engine::Ui::CanvasScreen::SetSize({1080, 1920});
        auto* root = Engine::Ui::CreateUiObject("UiRoot");
        root->AddComponent<Engine::Ui::Canvas>();
        auto* collectionObject = Engine::Ui::CreateUiObject("Layers", root);
        Engine::Ui::RectOf(*collectionObject).Stretch();
        Layers = collectionObject->AddComponent<Core::Runtime::Ui::CanvasVisualizer::CanvasLayerCollection>();
        auto* blocker = Engine::Ui::CreateUiObject("InputBlocker", collectionObject);
        Engine::Ui::RectOf(*blocker).Stretch();
        blocker->AddComponent<Engine::Ui::Image>()->SetColor({0, 0, 0, 0.5f});
        blocker->AddComponent<Core::Runtime::Ui::CanvasVisualizer::InputBlocker>();
        // Starts out inactive; an active full-screen image would lie in the way of clicks.
        blocker->SetActive(false);
        Layers->SetInputBlockerObject(blocker);
        // The history is built from the same list of layers, so each layer it knows has a canvas.
        Layers->Init(App::Runtime::Ui::UiLayers::AllLayers());
        // Created here and not in a member initialiser because it needs the layer collection,
        // which exists only from this point on.
        Visualizer = std::make_unique<Core::Runtime::Ui::CanvasVisualizer::CanvasVisualizer>(*Layers, History);
        Visualizer->Initialize();
        Events = Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::Ui::EventSystem>(World.World->Touch());
    }
    ~ShellUiFixture() override {
        // Runs while the layers and the history still exist; the members are destroyed only after
        // this body.
        Visualizer->Terminate();
        DependencyScope::Clear();
    }

    void Click(glm::vec2 screenPoint) {
        // Press and release use the same pointer and the same point, with no frame in between.
        Events->PointerDown(0, screenPoint);
        Events->PointerUp(0, screenPoint);
    }
    // A click at the centre of the element.
    void Click(const Engine::SceneObject& object) { Click(Engine::Ui::RectOf(object).ScreenPosition()); }
    Engine::SceneObject& Blocker() { return *Layers->InputBlocker(); }
    Engine::SceneObject& LayerRoot(const std::string& layer) { return Layers->GetRoot(layer)->GetSceneObject(); }
    int EngineExceptions() const { return World.CountEngineLog(Engine::LogType::Exception); }

    // Members are built in this order and destroyed in reverse. The world comes first so that it
    // outlives the rest, and the loader and the history must stay above the manager, whose
    // initialiser uses them.
    Testing::HeadlessWorld World;
    std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> Errors =
        std::make_shared<Core::Runtime::ErrorsHandling::ErrorHandler>();
    std::shared_ptr<MapLoader> Loader = std::make_shared<MapLoader>();
    Core::Runtime::Ui::LayersHistory History{App::Runtime::Ui::UiLayers::AllLayers()};
    std::shared_ptr<Core::Runtime::Ui::UiManager> Manager = std::make_shared<Core::Runtime::Ui::UiManager>(Loader, History);
    // Not owned by the fixture: the component belongs to its scene object, as does the event
    // system below.
    Core::Runtime::Ui::CanvasVisualizer::CanvasLayerCollection* Layers = nullptr;
    std::unique_ptr<Core::Runtime::Ui::CanvasVisualizer::CanvasVisualizer> Visualizer;
    Engine::Ui::EventSystem* Events = nullptr;
};

} // namespace ShellTesting
