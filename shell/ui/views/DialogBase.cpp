/*
 * Turns a back press into a single close request to the view manager.
 */
#include "shell/ui/views/DialogBase.h"

#include "core/ui/UiExceptions.h"
#include "core/ui/UiManager.h"

namespace App::Runtime::Ui {

bool DialogBase::NotifyBackPressed() {
    HandleCloseClicked();
    return true;
}

void DialogBase::HandleCloseClicked() {
    if (_exitLocked) return;
    // Locked before CloseView, so a call arriving during the close returns at once.
    _exitLocked = true;
    auto* manager = GetUiManager();
    if (!manager) throw Core::Runtime::Ui::Exceptions::UiSystemException("widget " + ToString() + " is not initialized");
    manager->CloseView(this);
}

} // namespace App::Runtime::Ui
