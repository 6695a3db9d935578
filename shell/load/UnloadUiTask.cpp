/*
 * Load step that clears the dialog layer first and then the screen layer, both through the
 * application's view manager and without suspending.
 */
#include "shell/load/UnloadUiTask.h"

#include "core/lifecycle/DependencyScope.h"
#include "shell/load/ScreenSystemLoading.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "shell/ui/UiLayers.h"

namespace App::Runtime::Load {

UnloadUiTask::UnloadUiTask()
    : BaseLoadManagerTask(Localizations::UniversalLocalizationManager::LabelSystemLoadManagerTaskUnloadUi),
      _uiManager(DependencyInjection::DependencyScope::Application().Resolve<Core::Runtime::Ui::UiManager>()) {}

Engine::Tasks::Task UnloadUiTask::LoadAsync(Engine::Tasks::CancellationToken) {
    _uiManager->CloseAllInLayer(Ui::UiLayers::Dialog, true);
    // Works up from the bottom of the layer and names the loading screen's type, so that the
    // progress display stays while older screens go.
    _uiManager->CloseAll<Ui::Screens::System::ScreenSystemLoading>(Ui::UiLayers::Screen,
                                                                   Core::Runtime::Ui::Direction::FromBottom);
    co_return;
}

} // namespace App::Runtime::Load
