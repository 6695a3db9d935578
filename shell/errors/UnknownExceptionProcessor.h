#pragma once
// The error pipeline's last processor: it shows the system error dialog with the failure's
// message and a button that restarts the application softly. It never reports completion, so the
// exception stays in process until the restart replaces the pipeline: a second dialog never
// opens, and later exceptions of the run wait unprocessed.
//
// The dialog's template and the button's come with the asset label "SystemPack", which the login
// flow preloads for the owner "Ui"; the texts come from the shell's localization file. A failure
// before both are in place (the template not preloaded, a key missing) makes ProcessException
// fail: the pipeline logs it as its own failure and no dialog is shown. There is no preload under
// "NeverUnload" and no fallback text.
#include <exception>
#include <memory>
#include <string>

#include "core/errors/IExceptionProcessor.h"
#include "core/ui/UiManager.h"
#include "engine/base/TypeName.h"
#include "support/localization/LocalizationManager.h"

namespace App::Runtime::ErrorsHandling {

class UnknownExceptionProcessor : public Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor {
public:
    // Its place in the pipeline.
    static constexpr int Priority = 30;

    UnknownExceptionProcessor(std::shared_ptr<Core::Runtime::Ui::UiManager> uiManager,
                              std::shared_ptr<Localizations::Runtime::LocalizationManager> localizationManager);

    void ProcessException(std::exception_ptr exception,
                          Core::Runtime::ErrorsHandling::ErrorHandler::CompletionHandler onComplete) override;
    std::string ToString() const override;

private:
    static void HandleErrorClicked();

    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    std::shared_ptr<Localizations::Runtime::LocalizationManager> _localizationManager;
};

} // namespace App::Runtime::ErrorsHandling

GAMEHOST_TYPE_NAME(App::Runtime::ErrorsHandling::UnknownExceptionProcessor,
                   "App.Runtime.ErrorsHandling.UnknownExceptionProcessor", "App");
