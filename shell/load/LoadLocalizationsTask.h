#pragma once
// The localization step every module runs: adds the module's texts ("Localizations/<module id>")
// to the one shared dictionary. It shows the definitions step's text, having no key of its own;
// a module key that repeats a loaded one fails the step.
#include <memory>
#include <string>

#include "shell/load/BaseLoadManagerTask.h"
#include "support/localization/LocalizationManager.h"

namespace App::Runtime::Load {

class LoadLocalizationsTask : public BaseLoadManagerTask {
public:
    // Takes the dictionary from DependencyScope::Application.
    explicit LoadLocalizationsTask(std::string localizationsPath);

    // Completes at once.
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

    const std::string& LocalizationsPath() const { return _localizationsPath; }

private:
    std::string _localizationsPath;
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
};

} // namespace App::Runtime::Load

GAMEHOST_TYPE_NAME(App::Runtime::Load::LoadLocalizationsTask, "App.Runtime.Load.LoadLocalizationsTask", "App");
