#pragma once
// A view with nothing of its own: modules create decorations (face pictures and the like) from
// any view template as inner views of this type.
#include "shell/ui/views/WidgetGameBase.h"

namespace App::Runtime::Ui::Widgets {

class WidgetEmpty : public WidgetGameBase {};

} // namespace App::Runtime::Ui::Widgets

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::WidgetEmpty, "App.Runtime.Ui.Widgets.WidgetEmpty", "App");
