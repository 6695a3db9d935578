/*
 * Sets the application up in two stages and tears it down again. The constructor prepares what the
 * later steps lean on: settings, logging, build info, the error handler and an empty service
 * container. Initialize then registers the services, starts them through the container in
 * registration order, and only afterwards adds the localized error processor and launches a
 * preload. Terminate stops the background task first, then the services, and empties the
 * dependency scopes last, also after an Initialize that broke off halfway.
 */
#include "shell/startup/AppManager.h"

#include <chrono>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/build/CloudBuildInfo.h"
#include "core/errors/LogExceptionProcessor.h"
#include "core/helpers/SystemInfoUtils.h"
#include "core/lifecycle/CoreBindings.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/prefs/PrefsWrapper.h"
#include "core/resources/ResourceManager.h"
#include "core/enginetools/bypassers/PhysicsStepBypasser.h"
#include "core/systemstate/ApplicationStateHandler.h"
#include "core/ui/ResourceManagerUiResourceLoader.h"
#include "core/ui/UiManager.h"
#include "core/ui/canvas/CanvasLayerCollection.h"
#include "core/ui/canvas/CanvasVisualizer.h"
#include "engine/fluids/StableFluids.h"
#include "engine/log/RollingFileSink.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "shell/startup/HostReport.h"
#include "shell/startup/StartupOptions.h"
#include "shell/ui/UiLayers.h"
#include "support/localization/LocalizationManager.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/resources/ResourceOwners.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/storage/KeyValueStore.h"
#include "shell/back/BackButtonManager.h"
#include "shell/errors/UnhandledExceptionManager.h"
#include "shell/errors/UnknownExceptionProcessor.h"
#include "shell/settings/ResourceMapSystem.h"
#include "engine/console/DebugConsole.h"
#include "shell/analytics/AttributionAnalyticsManager.h"
#include "shell/analytics/MultiSendAnalyticsManager.h"
#include "shell/cheats/AppCheatConsoleCommands.h"
#include "shell/notifications/LocalNotificationsManager.h"
#include "shell/sound/SoundManager.h"
#include "shell/load/LoadManager.h"
#include "shell/login/LoginManager.h"
#include "shell/login/SelectedGameManager.h"

namespace App::Runtime {

using App::Runtime::DependencyInjection::DependencyScope;
using namespace Core::Runtime;

// Binds under the pointer's static type: a shared pointer to SoundManager is bound as
// SoundManager, not as IInitializable.
template <class T>
void AppManager::BindSingleInstance(const std::shared_ptr<T>& instance) {
    DependencyScope::Application().BindInstance<T>(instance);
}

// Registering only queues the service; its Initialize runs later, when the container starts. The
// order of these calls is therefore the start order. A type that does not derive from
// IInitializable fails to compile in the cast.
template <class T>
void AppManager::RegisterAndBindInitializable(const std::shared_ptr<T>& instance) {
    _initializableContainer->Register(std::static_pointer_cast<Initializables::IInitializable>(instance));
    BindSingleInstance(instance);
}

AppManager::AppManager() {
    _applicationSettings = std::make_shared<Settings::ApplicationSettings>(Settings::ApplicationSettings::Load());
    // Overrides go on before anything reads the settings, so the fluid grids, the log path and the
    // console switch below see the overridden values.
    for (const auto& assignment : StartupOptions::SettingOverrides()) _applicationSettings->ApplyOverride(assignment);
    // The stirred glass's grids: the setting when it is given, else the sizes the host chose for the run.
    if (_applicationSettings->FluidGridDivisor) Engine::Fluids::StableFluidsSizes::SetDivisor(*_applicationSettings->FluidGridDivisor);
    InitLogger();
    _logger = Engine::Logging::Log::ForContext<AppManager>();
    if (auto store = Engine::Storage::KeyValueStore::Current()) {
        if (auto kept = store->TakeKeptAside()) {
            _logger.Error("The key-value store {Store} could not be read ({Reason}); it was kept as {KeptAs} and a fresh store was started",
                          kept->Original.string(), kept->Reason, kept->KeptAs.string());
        }
    }

    auto buildInfo = std::make_shared<Build::CloudBuildInfo>(Build::CloudBuildInfo::Load());
    BindSingleInstance(buildInfo);
    _logger.Debug("BuildInfo:\n{BuildInfo}", buildInfo->ToString());
    _logger.Debug("SystemReport: {SystemReport}", Helpers::SystemInfoUtils::GetSystemReport());

    auto& console = Engine::Console::DebugConsole::Instance();
    // Set for both values, so that a start whose settings forbid the console also switches it off.
    console.SetAvailable(_applicationSettings->DebugConsoleAvailable);
    if (_applicationSettings->DebugConsoleAvailable) {
        // Kept across scene loads like the other shell objects: its commands must outlive the
        // start scene, since loading a module replaces it. A soft restart destroys it.
        auto* consoleObject = Engine::SceneObject::Create("DebugConsole");
        Engine::KeepAlive(consoleObject);
        consoleObject->AddComponent<App::Runtime::Cheats::AppCheatConsoleCommands>();
    }

    _errorHandler = std::make_shared<Core::Runtime::ErrorsHandling::ErrorHandler>();
    // The log processor is the only one this class adds before the services have started; the one
    // that needs the UI follows in Initialize.
    _errorHandler->RegisterProcessor(std::make_shared<Core::Runtime::ErrorsHandling::Processors::LogExceptionProcessor>(), 1);
    // The host reports every failure that reaches the pipeline in its exit code.
    _errorHandler->OnErrorProcessStarted.Add([](Core::Runtime::ErrorsHandling::ErrorHandler&, const Core::Runtime::ErrorsHandling::ExceptionEventArgs& args) {
        // The handler captures nothing, so it does not depend on this manager's lifetime. The text
        // has the same form, type name then message, as the one AppInitializer keeps for a failed
        // start-up.
        auto details = Engine::Describe(args.Error);
        HostReport::RecordFailure(details.ShortTypeName + ": " + details.Message);
    });
    BindSingleInstance(_applicationSettings);
    BindSingleInstance(_errorHandler);
    _initializableContainer = std::make_shared<Initializables::InitializableContainer>();
}

AppManager::~AppManager() = default;

void AppManager::InitLogger() {
    // The previous start's logger is flushed and closed before this one takes over its role.
    if (auto previous = Engine::Logging::Log::GlobalCore()) previous->Close();
    _logCore = std::make_shared<Engine::Logging::LogCore>(Engine::Logging::LogLevel::Debug);
    auto path = Engine::Logging::LogFilePath(Engine::Application::PersistentDataPath(), _applicationSettings->GameId,
                                             std::chrono::system_clock::now());
    _logCore->AddSink(std::make_shared<Engine::Logging::RollingFileSink>(path));
    _logCore->AddSink(std::make_shared<Engine::Logging::EngineConsoleSink>());
    // Made global only once both sinks are attached, so that messages sent through the global core
    // reach the file and the console from the first one on.
    Engine::Logging::Log::SetGlobal(_logCore);
    DependencyInjection::BindLogger(DependencyScope::Application());
}

void AppManager::Initialize() {
    auto& application = DependencyScope::Application();
    RegisterAndBindInitializable(std::make_shared<App::Runtime::ErrorsHandling::UnhandledExceptionManager>(_errorHandler));

    auto* stateObject = Engine::SceneObject::Create("-ApplicationStateHandler");
    // The components on this object are bound as raw pointers, so the object must survive scene
    // loads or the bindings would dangle.
    Engine::KeepAlive(stateObject);
    auto* stateHandler = stateObject->AddComponent<SystemState::ApplicationStateHandler>();
    application.BindInstance(stateHandler);
    // One shared physics-step event for the modules' step work, living as long as the host.
    application.BindInstance(stateObject->AddComponent<Core::Runtime::EngineTools::Bypassers::PhysicsStepBypasser>());

    BindSingleInstance(std::make_shared<PrefsUtil::PrefsWrapper>(Serialization::DefaultSerializer()));
    DependencyInjection::BindAggregators(application);

    auto resourceManager = std::make_shared<ResourceStorage::ResourceManager>();
    RegisterAndBindInitializable(resourceManager);
    auto uiResourceLoader = std::make_shared<Core::Runtime::Ui::ResourceLoaders::ResourceManagerUiResourceLoader>(resourceManager);

    auto* layers = Engine::SceneManager::Current().FindComponent<Core::Runtime::Ui::CanvasVisualizer::CanvasLayerCollection>(true);
    if (!layers) throw Engine::InvalidOperationException("The start scene has no canvas layer collection");
    // The collection here and the history below are built from the same list, so a layer added
    // there reaches both.
    layers->Init(App::Runtime::Ui::UiLayers::AllLayers());
    _history = std::make_unique<Core::Runtime::Ui::LayersHistory>(App::Runtime::Ui::UiLayers::AllLayers());

    RegisterAndBindInitializable(std::make_shared<Core::Runtime::Ui::CanvasVisualizer::CanvasVisualizer>(*layers, *_history));
    // Kept in a local because the error processor registered near the end needs the same instance;
    // the localization manager below is held for the same reason.
    auto uiManager = std::make_shared<Core::Runtime::Ui::UiManager>(uiResourceLoader, *_history);
    RegisterAndBindInitializable(uiManager);
    RegisterAndBindInitializable(std::make_shared<App::Runtime::BackButton::BackButtonManager>(*stateHandler, *_history));
    RegisterAndBindInitializable(std::make_shared<App::Runtime::SoundSystem::SoundManager>());
    RegisterAndBindInitializable(std::make_shared<App::Runtime::SelectedGame::SelectedGameManager>());
    auto localizationManager = std::make_shared<::Localizations::Runtime::LocalizationManager>();
    RegisterAndBindInitializable(localizationManager);
    RegisterAndBindInitializable(std::make_shared<App::Runtime::Load::LoadManager>());
    RegisterAndBindInitializable(std::make_shared<App::Runtime::LocalNotifications::LocalNotificationsManager>());
    std::shared_ptr<App::Runtime::Analytics::AttributionAnalyticsManager> attribution;
    // With analytics off the attribution stays null, and the sender below is built with false and
    // that null pointer.
    if (_applicationSettings->SendAnalytics) {
        attribution = std::make_shared<App::Runtime::Analytics::AttributionAnalyticsManager>(_applicationSettings->Attribution);
    }
    BindSingleInstance(std::make_shared<App::Runtime::Analytics::MultiSendAnalyticsManager>(_applicationSettings->SendAnalytics, attribution));
    // Registered last, so that the other services are started by the time its Initialize runs.
    RegisterAndBindInitializable(std::make_shared<App::Runtime::Login::LoginManager>());

    _initializableContainer->Initialize();
    // Loaded after the container has started the localization manager, and before the error
    // processor that uses it is added.
    localizationManager->LoadDictionary("Localizations/Universal");
    _errorHandler->RegisterProcessor(
        std::make_shared<App::Runtime::ErrorsHandling::UnknownExceptionProcessor>(uiManager, localizationManager),
        App::Runtime::ErrorsHandling::UnknownExceptionProcessor::Priority);

    // The error dialog must be showable before the login preloads the shell's views.
    _taskAggregator = application.Resolve<EngineTools::Aggregators::TaskAggregator>();
    // Initialize launches the preload and does not wait for it. The captured resource manager
    // lives in the lambda object, not in the coroutine's frame, so the body uses it only to create
    // the preload; code added after the co_await must not count on the capture still existing.
    _taskAggregator->LaunchTask([resourceManager](Engine::Tasks::CancellationToken token) -> Engine::Tasks::Task {
        auto preload = resourceManager->PreloadResourcesByLabelAsync<Engine::ObjectTemplate>(
            App::Runtime::Generated::ResourceMapSystem::SystemErrorPackLabel,
            App::Runtime::ResourceSystem::ResourceOwners::NeverUnload, token);
        co_await preload;
    });
}

void AppManager::Terminate() {
    // The shutdown always runs to its end: a service that fails to stop is logged and the others
    // still stop, and the scopes are emptied, so that a restart starts from nothing and no old
    // service is reachable any more.
    auto logFailure = [this](std::exception_ptr error) { _logger.Error(error, "A service failed to terminate"); };
    // Null when Initialize broke off before it resolved the aggregator. Without a layer
    // collection, for example, it throws with two services registered, the unhandled exception
    // manager and the resource manager, and the container not yet started; the steps below still
    // run.
    if (_taskAggregator) {
        try {
            // Background work is ended before the services it uses are stopped.
            _taskAggregator->Terminate();
        } catch (...) {
            logFailure(std::current_exception());
        }
    }
    _initializableContainer->TerminateAll(logFailure);
    // Cleared last, so that services can still resolve one another while they stop.
    DependencyScope::Clear();
}

} // namespace App::Runtime
