/*
 * Wraps the resource manager's unload call for one owner as a load step, so a list of steps can
 * release resources as well as load them.
 */
#include "shell/load/UnloadResourcesForOwnerTask.h"

#include <utility>

#include "core/lifecycle/DependencyScope.h"
#include "shell/load/UniversalLocalizationManager.h"

namespace App::Runtime::Load {

UnloadResourcesForOwnerTask::UnloadResourcesForOwnerTask(Core::Runtime::ResourceStorage::ResourceOwner owner)
    : BaseLoadManagerTask(Localizations::UniversalLocalizationManager::LabelSystemLoadManagerTaskUnloadResources),
      _owner(std::move(owner)),
      _resourceManager(
          DependencyInjection::DependencyScope::Application().Resolve<Core::Runtime::ResourceStorage::ResourceManager>()) {}

Engine::Tasks::Task UnloadResourcesForOwnerTask::LoadAsync(Engine::Tasks::CancellationToken) {
    _resourceManager->UnloadForOwner(_owner);
    // With no co_await in the body, this statement is what makes the function a coroutine.
    co_return;
}

} // namespace App::Runtime::Load
