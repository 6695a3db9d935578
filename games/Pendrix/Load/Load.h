#pragma once
// The module's load steps where they differ from the skeleton's: the user state with its five
// controllers, and the views (screen, soft tutorial, and the privacy gate while unconfirmed).
#include <string>

#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Pendrix/PendrixTraits.h"
#include "games/skeleton/Skeleton/Load.h"
#include "shell/load/BaseLoadManagerTask.h"

namespace Games::Pendrix::Load {

// Builds the module's user state: the definitions holder goes into DependencyScope::UserState
// first, because the controllers and commands built next take it (and each other) from there.
class LoadUserStateTask : public App::Runtime::Load::BaseLoadManagerTask {
public:
    LoadUserStateTask(std::string gameId, std::string userId);

    // Completes at once.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

    const std::string& GameId() const { return _gameId; }
    const std::string& UserId() const { return _userId; }

private:
    void LoadUserState();

    std::string _gameId;
    std::string _userId;
};

class LoadUiTask : public Skeleton::Load::UiTaskBase {
public:
    static constexpr const char* ScreenName = "ScreenPendrix";
    static constexpr const char* SoftTutorialName = "DialogSoftTutorial";
    static constexpr const char* PrivacyDialogName = "DialogPrivacyPolicy";

protected:
    void OpenViews() override;
};

using LoadResourcesTask = Skeleton::Load::LoadResourcesTask<ModuleTraits>;
using LoadSceneTask = Skeleton::Load::LoadSceneTask<ModuleTraits>;
using CreateManagersTask = Skeleton::Load::CreateManagersTask<ModuleTraits>;

} // namespace Games::Pendrix::Load

GAMEHOST_TYPE_NAME(Games::Pendrix::Load::LoadUserStateTask, "Games.Pendrix.Load.LoadUserStateTask", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Load::LoadUiTask, "Games.Pendrix.Load.LoadUiTask", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Load::LoadResourcesTask, "Games.Pendrix.Load.LoadResourcesTask", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Load::LoadSceneTask, "Games.Pendrix.Load.LoadSceneTask", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Load::CreateManagersTask, "Games.Pendrix.Load.CreateManagersTask", "Pendrix");
