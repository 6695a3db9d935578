/*
 * Fills a dialog whose template is already set up: the texts go into existing labels, while the
 * button is created on the spot.
 */
#include "shell/errors/DialogSystemError.h"

#include <utility>

#include "core/ui/UiManager.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/widgets/button/WidgetButton.h"

namespace App::Runtime::Ui::Dialogs::System {

using Widgets::Button::ButtonConfig;
using Widgets::Button::WidgetButton;

void DialogSystemError::BuildView(const std::string& title, const std::string& message, const std::string& buttonText,
                                  std::function<void()> onClick) {
    _labelTitle->SetText(title);
    _labelMessage->SetText(message);
    // SetTemplateFields must have run with a pivot, because the button's parent comes from
    // _pivotButton. A second call would add another button, since this method neither keeps nor
    // removes the first.
    auto* button = Engine::Deref(GetUiManager())
                       .CreateInnerView<WidgetButton>(this, Generated::ResourceMapSystem::WidgetButton, _pivotButton->GetTransform());
    button->BuildView(ButtonConfig::Create().SetLabel(buttonText).SetActiveClick(std::move(onClick)));
}

} // namespace App::Runtime::Ui::Dialogs::System
