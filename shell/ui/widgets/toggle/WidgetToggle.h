#pragma once
// A toggle with a label whose text is clickable on its own (the privacy-policy dialogs: the
// toggle shows their play button, a click on the text opens the policy).
#include <functional>
#include <string>

#include "core/enginetools/bypassers/UiClickBypasser.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace App::Runtime::Ui::Widgets::Toggle {

class WidgetToggle : public WidgetGameBase {
public:
    // Template set-up.
    void SetTemplateFields(Engine::Ui::Toggle* toggle, Engine::Ui::Text* labelText,
                           Core::Runtime::EngineTools::Bypassers::UiClickBypasser* listenerTextClick) {
        _toggle = toggle;
        _labelText = labelText;
        _listenerTextClick = listenerTextClick;
    }

    // Writes the text into the label; `onToggle` receives each new state of the toggle and
    // `onTextClick` runs on a click on the label, both through the view's subscriptions.
    void BuildView(const std::string& text, std::function<void(bool)> onToggle, std::function<void()> onTextClick);

private:
    Engine::Ref<Engine::Ui::Toggle> _toggle;
    Engine::Ref<Engine::Ui::Text> _labelText;
    Engine::Ref<Core::Runtime::EngineTools::Bypassers::UiClickBypasser> _listenerTextClick;
};

} // namespace App::Runtime::Ui::Widgets::Toggle

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::Toggle::WidgetToggle, "App.Runtime.Ui.Widgets.Toggle.WidgetToggle", "App");
