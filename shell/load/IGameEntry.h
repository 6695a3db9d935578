#pragma once
// The one door from the shell into a game module. A module exports exactly one type that
// implements it, constructible from the module id:
//
//     registry.Register({"Template", "Quorvane LTD",
//                        {{"GameId", "Template"}, {"GameName", "TemplateName"}},
//                        {Engine::Modules::ExportType<GameEntry, App::Runtime::SelectedGame::IGameEntry>()}});
//
// The shell builds the entry once per launch, asks it once for its load steps (after the loading
// screen opened, before any step runs), runs them in order, then calls Initialize with the
// loading screen still open. Terminate runs at shutdown, and only when Initialize completed.
#include <memory>
#include <vector>

#include "core/lifecycle/IInitializable.h"
#include "engine/base/TypeName.h"
#include "shell/load/BaseLoadManagerTask.h"
#include "shell/login/StartSettings.h"

namespace App::Runtime::SelectedGame {

using LoadTasks = std::vector<std::shared_ptr<Load::BaseLoadManagerTask>>;

class IGameEntry : public Core::Runtime::Initializables::IInitializable {
public:
    // The module's load steps in run order.
    virtual LoadTasks GetLoadTasks(const Login::StartSettings& startSettings) = 0;
};

} // namespace App::Runtime::SelectedGame

GAMEHOST_TYPE_NAME(App::Runtime::SelectedGame::IGameEntry, "App.Runtime.SelectedGame.IGameEntry", "App");
