#pragma once
// The templates of the shell's own widgets and of the system error dialog, registered in the
// asset catalogue under the label "SystemPack" (the login flow preloads it for the owner "Ui").
// The Build functions fill a root as the templates do, so other templates can carry the same
// widgets inside them (a screen's buttons, a dialog's toggle).
#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/SceneObject.h"

namespace App::Runtime::Ui::Widgets::Button {
class WidgetButton;
}
namespace App::Runtime::Ui::Widgets::Toggle {
class WidgetToggle;
}
namespace App::Runtime::Ui::Widgets::Slider {
class WidgetSlider;
}
namespace App::Runtime::Ui::Dialogs::System {
class DialogSystemError;
}

namespace App::Runtime {

// "WidgetButton" and "DialogSystemError".
void RegisterShellWidgetTemplates(Engine::Assets::AssetCatalogue& catalogue);

namespace Templates {

// A button: a click-receiving image on the root and a stretched label child "Label".
Ui::Widgets::Button::WidgetButton* BuildWidgetButton(Engine::SceneObject& root);
// A toggle with its check mark on the left, and a clickable label "Label" beside it.
Ui::Widgets::Toggle::WidgetToggle* BuildWidgetToggle(Engine::SceneObject& root);
// A slider with its value label "Value" beside it.
Ui::Widgets::Slider::WidgetSlider* BuildWidgetSlider(Engine::SceneObject& root);
// A full-screen dialog: a panel with the title, the message and the button's pivot.
Ui::Dialogs::System::DialogSystemError* BuildDialogSystemError(Engine::SceneObject& root);

} // namespace Templates

} // namespace App::Runtime
