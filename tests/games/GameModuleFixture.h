/*
 * Sets up the services a game module needs, replaces the process-wide ones with the test's own,
 * and takes them down again when the world is destroyed. A test configures it through the options,
 * runs load steps through it, clicks on the screen, and then reads the results from the recorders,
 * the log, the store and the layer history. Because the store, catalogue, dependency scope and
 * other settings are shared by the whole process, only one such world can be in use at a time.
 */
#pragma once
// A headless world with the shell's services bound in DependencyScope::Application the way the
// application binds them (error handler, logger, stored records, aggregators, resources over a
// catalogue of the test's own, the view system on the seven layers, sound, texts with the
// shell's file loaded, analytics), a store in the world's data directory, a recording audio
// backend and a console that starts empty. A module's entry and its load steps run in it as the
// load manager runs them: step after step on the frame loop.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/CoreBindings.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/prefs/PrefsWrapper.h"
#include "core/resources/ResourceManager.h"
#include "core/ui/LayersHistory.h"
#include "core/ui/ResourceManagerUiResourceLoader.h"
#include "core/ui/UiManager.h"
#include "core/ui/canvas/CanvasLayerCollection.h"
#include "core/ui/canvas/CanvasVisualizer.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/console/DebugConsole.h"
#include "engine/log/Logger.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Url.h"
#include "engine/resources/TextResources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "shell/analytics/AttributionAnalyticsManager.h"
#include "shell/analytics/MultiSendAnalyticsManager.h"
#include "shell/load/BaseLoadManagerTask.h"
#include "shell/load/IGameEntry.h"
#include "shell/sound/SoundManager.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/UiLayers.h"
#include "support/HeadlessWorld.h"
#include "support/localization/LocalizationManager.h"

namespace GameTesting {

using DependencyScope = App::Runtime::DependencyInjection::DependencyScope;

// Every start of a source: which object played which clip, how loud and at what pitch.
class RecordingAudio : public Engine::Audio::NullAudioBackend {
public:
    // Holds copies taken at the moment of the start, so a record stays valid when the source is
    // changed or destroyed later.
    struct Start {
        std::string Object;
        std::string Clip;
        float Volume = 0.0f;
        float Pitch = 0.0f;
        bool Loop = false;
    };
    void SourceStarted(const Engine::Audio::AudioSource& source, double) override {
        // A source without a clip is recorded under an empty clip name instead of being skipped.
        Starts.push_back({source.GetSceneObject().Name(), source.Clip() ? source.Clip()->Name : "", source.Volume(),
                          source.Pitch(), source.Loop()});
    }
    int CountOf(const std::string& clip) const {
        int count = 0;
        // Each comparison adds 1 or 0, so repeated starts of the same clip are all counted.
        for (const auto& start : Starts) count += start.Clip == clip;
        return count;
    }
    std::vector<Start> Starts;
};

// The attribution service as a record of what it was asked.
class RecordingAttribution : public Engine::Platform::IAttributionService {
public:
    void SetDebug(bool) override {}
    // The arguments are dropped; a test can see that the call was made, not what it was given.
    void Initialize(const std::string&, const std::string&) override { Initialized = true; }
    void Start() override { Started = true; }
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values) override {
        // Events are appended in the order they were sent, duplicates included.
        Sent.emplace_back(eventName, values);
    }
    bool Initialized = false;
    bool Started = false;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> Sent;
};

struct ShellOptions {
    // Decides two things in the constructor: the flag given to the analytics fan-out, and whether
    // an attribution manager is made at all.
    bool SendAnalytics = false;
    bool ConsoleAvailable = true;
    // Text resources the test puts in place before the shell loads anything.
    std::map<std::string, std::string> Resources;

    static ShellOptions WithAnalytics() {
        ShellOptions options;
        options.SendAnalytics = true;
        return options;
    }
    static ShellOptions WithoutConsole() {
        ShellOptions options;
        options.ConsoleAvailable = false;
        return options;
    }
};

// One analytics event as the fan-out logged it.
struct LoggedEvent {
    // All three are the text of log properties; a property the event lacks leaves its field empty.
    std::string Name;
    std::string Content;
    std::string ReallySent;
};

class ShellWorld {
public:
    // The fallback mixer, used only when the test's own resources do not bring one.
    static constexpr const char* MixerText = R"({"Groups": ["Master", "Master/Music", "Master/PlayAndForget"]})";

    // The order of the steps matters: shared state is replaced first, then the services are made
    // and bound, each after those it is built from. The members with initialisers, such as World
    // and Catalogue, already exist when the body starts.
    explicit ShellWorld(ShellOptions options = {}) {
        using namespace Core::Runtime;
        for (const auto& [path, text] : options.Resources) Engine::Resources::TextResources::AddForTests(path, text);
        // Comes after the test's resources are added, so a mixer text among them is found here and
        // not overwritten.
        if (!Engine::Resources::TextResources::Exists(App::Runtime::SoundSystem::SoundManager::MixerResourceName))
            Engine::Resources::TextResources::AddForTests(App::Runtime::SoundSystem::SoundManager::MixerResourceName, MixerText);
        Store = Engine::Storage::KeyValueStore::OpenIn(World.DataDirectory);
        Engine::Storage::KeyValueStore::SetCurrent(Store);
        Engine::Console::DebugConsole::Instance().Reset();
        // Set after the reset, so the option has the last word on whether the console is
        // available.
        Engine::Console::DebugConsole::Instance().SetAvailable(options.ConsoleAvailable);
        Engine::Platform::Url::SetOpener({});
        Engine::Platform::Url::ClearRecorded();
        Engine::Platform::QualitySettings::ResetForTests();
        Engine::Platform::Attribution::SetService(AttributionService);
        Engine::Audio::AudioSystem::Current().SetBackend(Audio);
        // Hands out a pointer to a member, which is why the destructor sets the current catalogue
        // back to null.
        Engine::Assets::AssetCatalogue::SetCurrent(&Catalogue);
        App::Runtime::RegisterShellWidgetTemplates(Catalogue);

        // Drops whatever an earlier world bound, so that the bindings below start from an empty
        // scope.
        DependencyScope::Clear();
        auto& application = DependencyScope::Application();
        application.BindInstance(Errors);
        App::Runtime::DependencyInjection::BindLogger(application);
        // Made here and not in a member initialiser, so that the test's store is already the
        // current one.
        Prefs = std::make_shared<PrefsUtil::PrefsWrapper>(Serialization::DefaultSerializer());
        application.BindInstance(Prefs);
        App::Runtime::DependencyInjection::BindAggregators(application);
        Resources->Initialize();
        application.BindInstance(Resources);

        // A fixed size keeps the layout, and with it the screen points used for clicks, the same
        // on every machine.
        Engine::Ui::CanvasScreen::SetSize({1080, 1920});
        auto* uiRoot = Engine::Ui::CreateUiObject("UiRoot");
        uiRoot->AddComponent<Engine::Ui::Canvas>();
        auto* layersObject = Engine::Ui::CreateUiObject("Layers", uiRoot);
        Engine::Ui::RectOf(*layersObject).Stretch();
        Layers = layersObject->AddComponent<Ui::CanvasVisualizer::CanvasLayerCollection>();
        // A half-transparent black image stretched over the whole layer area. It starts inactive
        // and is handed to the collection before Init creates the layers from the shell's list.
        auto* blocker = Engine::Ui::CreateUiObject("InputBlocker", layersObject);
        Engine::Ui::RectOf(*blocker).Stretch();
        blocker->AddComponent<Engine::Ui::Image>()->SetColor({0, 0, 0, 0.5f});
        blocker->AddComponent<Ui::CanvasVisualizer::InputBlocker>();
        blocker->SetActive(false);
        Layers->SetInputBlockerObject(blocker);
        Layers->Init(App::Runtime::Ui::UiLayers::AllLayers());
        Engine::KeepAlive(uiRoot);
        // The visualizer and the UI manager are given the same history, which is also the one that
        // View and ViewCount read.
        Visualizer = std::make_shared<Ui::CanvasVisualizer::CanvasVisualizer>(*Layers, History);
        Visualizer->Initialize();
        application.BindInstance(Visualizer);
        Ui = std::make_shared<Ui::UiManager>(std::make_shared<Ui::ResourceLoaders::ResourceManagerUiResourceLoader>(Resources), History);
        application.BindInstance(Ui);
        auto* eventObject = Engine::SceneObject::Create("EventSystem");
        Engine::KeepAlive(eventObject);
        Events = eventObject->AddComponent<Engine::Ui::EventSystem>(World.World->Touch());

        Sound->Initialize();
        application.BindInstance(Sound);
        Texts->Initialize();
        application.BindInstance(Texts);
        // Stays null when analytics are off; the fan-out is then made with a null manager and a
        // false flag.
        std::shared_ptr<App::Runtime::Analytics::AttributionAnalyticsManager> attribution;
        if (options.SendAnalytics)
            attribution = std::make_shared<App::Runtime::Analytics::AttributionAnalyticsManager>(App::Runtime::Settings::AttributionSettings{});
        Analytics = std::make_shared<App::Runtime::Analytics::MultiSendAnalyticsManager>(options.SendAnalytics, attribution);
        application.BindInstance(Analytics);
        Texts->LoadDictionary("Localizations/Universal");
    }

    // The services are terminated first, while the bindings, the catalogue and the store are still
    // in place, with the resource manager after the UI whose loader holds it. Only then are the
    // shared pointers cleared, before the members they refer to are destroyed.
    ~ShellWorld() {
        Sound->Terminate();
        Texts->Terminate();
        Ui->Terminate();
        Visualizer->Terminate();
        Resources->Terminate();
        DependencyScope::Clear();
        Engine::Console::DebugConsole::Instance().Reset();
        Engine::Assets::AssetCatalogue::SetCurrent(nullptr);
        Engine::Resources::TextResources::ClearForTests();
        Engine::Storage::KeyValueStore::SetCurrent(nullptr);
        Engine::Platform::QualitySettings::ResetForTests();
        Engine::Platform::Attribution::SetService(nullptr);
        Engine::Platform::Url::ClearRecorded();
    }

    // A copy would leave the current catalogue and the visualizer's layers and history tied to the
    // first object.
    ShellWorld(const ShellWorld&) = delete;
    ShellWorld& operator=(const ShellWorld&) = delete;

    // ---- the load, as the load manager runs it ----

    struct LoadRun {
        // Becomes true at the end of the load whether it succeeded or failed; Failure is set only
        // in the second case.
        bool Done = false;
        std::exception_ptr Failure;
        // The names of the steps that completed, in order.
        std::vector<std::string> Completed;
    };

    // Awaits the steps one after another, ticking frames until the last one ends or one fails.
    std::shared_ptr<LoadRun> RunLoadTasks(App::Runtime::SelectedGame::LoadTasks tasks, int maxFrames = 120) {
        // Shared with the coroutine, which can still be waiting when this method gives up after
        // maxFrames.
        auto run = std::make_shared<LoadRun>();
        // A failing step's exception leaves RunSteps before that sets Done, so it is set here;
        // otherwise the loop below would tick through all its frames.
        auto onFailure = [run](std::exception_ptr failure) {
            run->Failure = failure;
            run->Done = true;
        };
        Engine::Tasks::Forget(RunSteps(std::move(tasks), run), onFailure);
        // Steps that never wait have finished by now, and then no frame is ticked at all.
        for (int frame = 0; frame < maxFrames && !run->Done; ++frame) World.Tick();
        // Does not stop the test: after a timeout the caller gets a run with Done false, no
        // Failure, and the steps completed so far.
        EXPECT_TRUE(run->Done) << "the load did not end within " << maxFrames << " frames";
        return run;
    }

    // The entry's steps for the user, run to their end; fails the test when one fails.
    void Load(App::Runtime::SelectedGame::IGameEntry& entry, const std::string& userId = "player-1") {
        App::Runtime::Login::StartSettings settings;
        settings.UserId = userId;
        auto run = RunLoadTasks(entry.GetLoadTasks(settings));
        // A timeout leaves Failure empty and has been reported by RunLoadTasks already, so only a
        // thrown failure is added here.
        if (run->Failure) ADD_FAILURE() << "the load failed: " << Engine::Describe(run->Failure).Message;
    }

    // ---- what a tester sees and touches ----

    void Click(glm::vec2 screenPoint) {
        // Press and release use the same pointer and point with no frame between them, so nothing
        // can move under the click.
        Events->PointerDown(0, screenPoint);
        Events->PointerUp(0, screenPoint);
    }
    void Click(const Engine::SceneObject& object) { Click(Engine::Ui::RectOf(object).ScreenPosition()); }

    template <class T>
    T* View(const std::string& layer) {
        return History.GetView<T>(layer);
    }
    std::size_t ViewCount(const std::string& layer) { return History.GetLayerHistory(layer).size(); }

    // Reads the store itself and not Prefs, so a test sees what was really written there.
    std::optional<std::string> Stored(const std::string& key) const { return Store->TryGetString(key); }

    std::vector<LoggedEvent> LoggedEvents() const {
        std::vector<LoggedEvent> events;
        for (const auto& logEvent : World.Log->Events) {
            // Searching backwards from position 0 can only match at the very start, so this keeps
            // just the events whose template begins with that text.
            if (logEvent.MessageTemplate.rfind("EventName {Name}", 0) != 0) continue;
            auto text = [&logEvent](const char* name) {
                auto* property = logEvent.FindProperty(name);
                return property ? property->Text : std::string();
            };
            events.push_back({text("Name"), text("Content"), text("ReallySent")});
        }
        return events;
    }

    int CountLog(Engine::Logging::LogLevel level, const std::string& fragment) const {
        int count = 0;
        for (const auto& logEvent : World.Log->Events) {
            // Both conditions must hold, and the search runs over the rendered message, not the
            // template. An empty fragment is found in every message, so it counts all events of
            // the level.
            count += logEvent.Level == level && logEvent.RenderMessage().find(fragment) != std::string::npos;
        }
        return count;
    }

    // The order of these members matters: Catalogue takes the address of the world's scenes and
    // Resources is built over Catalogue, so each must be declared after what it uses. Destruction
    // then runs the other way round.
    Testing::HeadlessWorld World;
    std::shared_ptr<Engine::Storage::KeyValueStore> Store;
    std::shared_ptr<RecordingAudio> Audio = std::make_shared<RecordingAudio>();
    std::shared_ptr<RecordingAttribution> AttributionService = std::make_shared<RecordingAttribution>();
    Engine::Assets::AssetCatalogue Catalogue{&World.Scenes()};
    Core::Runtime::Ui::LayersHistory History{App::Runtime::Ui::UiLayers::AllLayers()};
    std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> Errors = std::make_shared<Core::Runtime::ErrorsHandling::ErrorHandler>();
    std::shared_ptr<Core::Runtime::PrefsUtil::PrefsWrapper> Prefs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> Resources =
        std::make_shared<Core::Runtime::ResourceStorage::ResourceManager>(Catalogue);
    // Points to a component in the scene, set by the constructor; the scene owns it, not this
    // class. The same holds for Events.
    Core::Runtime::Ui::CanvasVisualizer::CanvasLayerCollection* Layers = nullptr;
    std::shared_ptr<Core::Runtime::Ui::CanvasVisualizer::CanvasVisualizer> Visualizer;
    std::shared_ptr<Core::Runtime::Ui::UiManager> Ui;
    Engine::Ui::EventSystem* Events = nullptr;
    std::shared_ptr<App::Runtime::SoundSystem::SoundManager> Sound = std::make_shared<App::Runtime::SoundSystem::SoundManager>();
    std::shared_ptr<Localizations::Runtime::LocalizationManager> Texts = std::make_shared<Localizations::Runtime::LocalizationManager>();
    std::shared_ptr<App::Runtime::Analytics::MultiSendAnalyticsManager> Analytics;

private:
    // Static, with both parameters taken by value, so the coroutine's frame owns all it needs and
    // does not depend on this object while it is suspended.
    static Engine::Tasks::Task RunSteps(App::Runtime::SelectedGame::LoadTasks tasks, std::shared_ptr<LoadRun> run) {
        Engine::Tasks::CancellationToken token;
        for (const auto& entry : tasks) {
            std::shared_ptr<App::Runtime::Load::BaseLoadManagerTask> task = entry;
            // A step's LoadAsync is called only after the step before it has ended, so a step can
            // build on what earlier ones did.
            Engine::Tasks::Task step = task->LoadAsync(token);
            co_await step;
            // Reached only when the step succeeded. If the second of three steps throws, the list
            // holds just the first name and the third never starts.
            run->Completed.push_back(task->Name());
        }
        run->Done = true;
    }
};

} // namespace GameTesting
