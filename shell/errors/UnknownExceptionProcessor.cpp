/*
 * Ends the handling of an exception by offering the player a restart. ProcessException looks up
 * the texts, opens the dialog on the error layer and gives its button a one-shot action. That
 * action leads through HandleErrorClicked to GameRestarter, so control leaves the pipeline there
 * and does not return through the completion handler.
 */
#include "shell/errors/UnknownExceptionProcessor.h"

#include <utility>

#include "core/systemstate/GameRestarter.h"
#include "engine/base/Exceptions.h"
#include "shell/errors/DialogSystemError.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/UiLayers.h"

namespace App::Runtime::ErrorsHandling {

namespace {
// Keys of the shell's localization file.
constexpr const char* SystemTitleUnknownError = "SystemTitleUnknownError";
constexpr const char* SystemButtonRestart = "SystemButtonRestart";

// The dialog must never leave the player without words, whatever state the dictionary is in.
std::string TextOr(Localizations::Runtime::LocalizationManager& localization, const char* key, const char* fallback) {
    // A throwing lookup is swallowed here, because an error raised while showing an error would
    // cost the player the dialog.
    try {
        return localization.GetValue(key);
    } catch (...) {
        return fallback;
    }
}
} // namespace

using App::Runtime::Ui::Dialogs::System::DialogSystemError;
using Core::Runtime::SystemState::GameRestarter;
using Core::Runtime::SystemState::GameRestartReason;

UnknownExceptionProcessor::UnknownExceptionProcessor(std::shared_ptr<Core::Runtime::Ui::UiManager> uiManager,
                                                     std::shared_ptr<Localizations::Runtime::LocalizationManager> localizationManager)
    : _uiManager(std::move(uiManager)), _localizationManager(std::move(localizationManager)) {
    // The members are tested because the parameters were moved from in the initializer list.
    if (!_uiManager) throw Engine::ArgumentNullException("uiManager");
    if (!_localizationManager) throw Engine::ArgumentNullException("localizationManager");
}

void UnknownExceptionProcessor::ProcessException(std::exception_ptr exception,
                                                 Core::Runtime::ErrorsHandling::ErrorHandler::CompletionHandler) {
    // Each text falls back by itself: if only the button key fails, the dialog has a localized
    // title and a button reading "Restart".
    std::string title = TextOr(*_localizationManager, SystemTitleUnknownError, "Error");
    std::string buttonText = TextOr(*_localizationManager, SystemButtonRestart, "Restart");
    auto* dialog = _uiManager->CreateDialog<DialogSystemError>(Generated::ResourceMapSystem::DialogSystemError,
                                                               Ui::Options::PopupError);
    // Two quick taps must not start two restarts.
    auto restarted = std::make_shared<bool>(false);
    // The flag is shared, so copies of this action see the same value, and it is set before the
    // restart begins. The action captures no processor, which works because HandleErrorClicked is
    // static.
    dialog->BuildView(title, Engine::Describe(exception).Message, buttonText, [restarted] {
        if (*restarted) return;
        *restarted = true;
        HandleErrorClicked();
    });
    // The completion handler is never called: the restart replaces the whole pipeline.
}

std::string UnknownExceptionProcessor::ToString() const { return Engine::FullTypeName<UnknownExceptionProcessor>(); }

void UnknownExceptionProcessor::HandleErrorClicked() { GameRestarter::Restart(GameRestartReason::UnknownException); }

} // namespace App::Runtime::ErrorsHandling
