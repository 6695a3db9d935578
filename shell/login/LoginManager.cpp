/*
 * Runs the login as one cancellable task. Initialize fills the members and launches it; the task
 * preloads the shell's views and then takes one of two ways to LoadManager::StartGameFromStart.
 * With the universal game id it only opens the login screen and ends, and the load starts later
 * from the screen's callback. With any other id it starts the load itself.
 */
#include "shell/login/LoginManager.h"

#include "core/lifecycle/DependencyScope.h"
#include "core/resources/ResourceOwners.h"
#include "engine/platform/Device.h"
#include "engine/scene/ObjectTemplate.h"
#include "shell/login/ScreenSystemLogin.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/UiLayers.h"

namespace App::Runtime::Login {

using Generated::ResourceMapSystem;
using Ui::Screens::System::ScreenSystemLogin;

void LoginManager::Inject(Engine::Di::Injector& injector) {
    _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _loadManager = injector.Resolve<Load::LoadManager>();
    _taskAggregator = injector.Resolve<Core::Runtime::EngineTools::Aggregators::TaskAggregator>();
    _applicationSettings = injector.Resolve<Settings::ApplicationSettings>();
}

void LoginManager::Initialize() {
    DependencyInjection::DependencyScope::Application().Inject(*this);
    // The routine and the login callback capture a bare this, so the manager must stay alive while
    // either can still run.
    auto routine = [this](const Engine::Tasks::CancellationToken& token) { return LoadAndShowLoginAsync(token); };
    _taskAggregator->LaunchTask(routine);
}

void LoginManager::Terminate() {
    // The aggregator is null until Initialize has injected the members, so a call before that does
    // nothing.
    if (_taskAggregator) _taskAggregator->Terminate();
}

Engine::Tasks::Task LoginManager::LoadAndShowLoginAsync(Engine::Tasks::CancellationToken token) {
    Engine::Tasks::Task preload = _resourceManager->PreloadResourcesByLabelAsync<Engine::ObjectTemplate>(
        ResourceMapSystem::SystemPackLabel, App::Runtime::ResourceSystem::ResourceOwners::UiOwner, token);
    // The views have to be in place before CreateDialog asks for the login screen.
    co_await preload;

    if (_applicationSettings->GameId == Settings::ApplicationSettings::UniversalGameId) {
        auto* screen = _uiManager->CreateDialog<ScreenSystemLogin>(ResourceMapSystem::ScreenSystemLogin, Ui::Options::Screen);
        // A Ref instead of the raw pointer, so the callback gets null if the screen was destroyed
        // before it ran.
        Engine::Ref<ScreenSystemLogin> screenRef(screen);
        screen->BuildView([this, screenRef](const std::string& gameId, const StartSettings& startSettings) {
            // The screen goes before the load begins.
            if (auto* alive = screenRef.Get()) _uiManager->CloseView(alive);
            _loadManager->StartGameFromStart(gameId, startSettings);
        });
    } else {
        StartSettings startSettings;
        startSettings.UserId = Engine::Platform::Device::UniqueIdentifier();
        _loadManager->StartGameFromStart(_applicationSettings->GameId, startSettings);
    }
}

} // namespace App::Runtime::Login
