#pragma once
// The base of dialogs: "back" (and a blocker click, which the view system routes through
// NotifyBackPressed) closes the dialog through its view manager, once.
#include "core/ui/Interfaces.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace App::Runtime::Ui {

class DialogBase : public WidgetGameBase, public Core::Runtime::Ui::Interfaces::IBackPressedProcessor {
public:
    // Closes the dialog and answers that the request was consumed.
    bool NotifyBackPressed() override;
    // Closes the dialog through UiManager::CloseView on the first call; later calls do nothing.
    // Public, so a template's close control can call it.
    virtual void HandleCloseClicked();

private:
    bool _exitLocked = false; // set when the dialog starts closing; never cleared
};

} // namespace App::Runtime::Ui

GAMEHOST_TYPE_NAME(App::Runtime::Ui::DialogBase, "App.Runtime.Ui.DialogBase", "App");
