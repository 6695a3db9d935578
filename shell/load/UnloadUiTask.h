#pragma once
// A step that clears the views of a previous module: every dialog, and the screens below the
// loading screen. No module runs it yet; it belongs to the steps a module may use.
#include <memory>

#include "core/ui/UiManager.h"
#include "shell/load/BaseLoadManagerTask.h"

namespace App::Runtime::Load {

class UnloadUiTask : public BaseLoadManagerTask {
public:
    // Takes the view manager from DependencyScope::Application.
    UnloadUiTask();

    // Completes at once.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

private:
    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
};

} // namespace App::Runtime::Load

GAMEHOST_TYPE_NAME(App::Runtime::Load::UnloadUiTask, "App.Runtime.Load.UnloadUiTask", "App");
