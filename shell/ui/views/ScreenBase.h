#pragma once
// The base of full screens; it adds nothing to WidgetGameBase.
#include "shell/ui/views/WidgetGameBase.h"

namespace App::Runtime::Ui {

class ScreenBase : public WidgetGameBase {};

} // namespace App::Runtime::Ui

GAMEHOST_TYPE_NAME(App::Runtime::Ui::ScreenBase, "App.Runtime.Ui.ScreenBase", "App");
