/*
 * Loads a module's texts into the application's dictionary, which is resolved when the step is
 * constructed but changed only when the step runs.
 */
#include "shell/load/LoadLocalizationsTask.h"

#include <utility>

#include "core/lifecycle/DependencyScope.h"
#include "shell/load/UniversalLocalizationManager.h"

namespace App::Runtime::Load {

// The localization manager must already be bound in the application scope when this step is
// constructed, not merely when it runs.
LoadLocalizationsTask::LoadLocalizationsTask(std::string localizationsPath)
    : BaseLoadManagerTask(Localizations::UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadDefinitions),
      _localizationsPath(std::move(localizationsPath)),
      _localizationManager(
          DependencyInjection::DependencyScope::Application().Resolve<::Localizations::Runtime::LocalizationManager>()) {}

Engine::Tasks::Task LoadLocalizationsTask::LoadAsync(Engine::Tasks::CancellationToken) {
    _localizationManager->LoadDictionary(_localizationsPath);
    co_return;
}

} // namespace App::Runtime::Load
