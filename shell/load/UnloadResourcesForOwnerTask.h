#pragma once
// A step that releases everything preloaded for one owner. No module runs it yet; it belongs to
// the steps a module may use.
#include <memory>

#include "core/resources/ResourceManager.h"
#include "core/resources/ResourceOwner.h"
#include "shell/load/BaseLoadManagerTask.h"

namespace App::Runtime::Load {

class UnloadResourcesForOwnerTask : public BaseLoadManagerTask {
public:
    // Takes the resource manager from DependencyScope::Application.
    explicit UnloadResourcesForOwnerTask(Core::Runtime::ResourceStorage::ResourceOwner owner);

    // Completes at once.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

private:
    Core::Runtime::ResourceStorage::ResourceOwner _owner;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
};

} // namespace App::Runtime::Load

GAMEHOST_TYPE_NAME(App::Runtime::Load::UnloadResourcesForOwnerTask, "App.Runtime.Load.UnloadResourcesForOwnerTask", "App");
