/*
 * Fills the label and hands both callbacks to the view's subscription aggregator; the template
 * fields must be set before BuildView, which uses them straight away.
 */
#include "shell/ui/widgets/toggle/WidgetToggle.h"

#include <utility>

namespace App::Runtime::Ui::Widgets::Toggle {

void WidgetToggle::BuildView(const std::string& text, std::function<void(bool)> onToggle, std::function<void()> onTextClick) {
    _labelText->SetText(text);
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator());
    subscriptions.ListenToggle(_toggle.Get(), Engine::Delegate<void(bool)>(std::move(onToggle)));
    subscriptions.ListenGameEvent(_listenerTextClick->OnClick(), Engine::Delegate<void()>(std::move(onTextClick)));
}

} // namespace App::Runtime::Ui::Widgets::Toggle
