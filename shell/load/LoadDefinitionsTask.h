#pragma once
// The definitions step every module runs: fills a new holder of the module's type from the text
// resources under the path ("Definitions/<module id>") and binds it in DependencyScope::Game as
// the single answer for its own type.
//
//     std::make_shared<LoadDefinitionsTask>(DefinitionsCore::Runtime::HolderType::Of<DefinitionsHolder>(),
//                                           "Definitions/" + gameId)
#include <string>

#include "shell/load/BaseLoadManagerTask.h"
#include "support/definitions/ConfigLoader.h"

namespace App::Runtime::Load {

class LoadDefinitionsTask : public BaseLoadManagerTask {
public:
    LoadDefinitionsTask(const DefinitionsCore::Runtime::HolderType& definitionsType, std::string defsPath);

    // Completes at once.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

    const DefinitionsCore::Runtime::HolderType& DefinitionsType() const { return _definitionsType; }
    const std::string& DefsPath() const { return _defsPath; }

private:
    DefinitionsCore::Runtime::HolderType _definitionsType;
    std::string _defsPath;
};

} // namespace App::Runtime::Load

GAMEHOST_TYPE_NAME(App::Runtime::Load::LoadDefinitionsTask, "App.Runtime.Load.LoadDefinitionsTask", "App");
