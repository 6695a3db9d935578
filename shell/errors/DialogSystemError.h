#pragma once
// The system error dialog: a title, a message and one button. The error pipeline shows it with
// the restart button; other callers reuse it for simple notices with another title and button.
// "Back" does nothing while it is the first view asked: it answers that it handled the key and
// stays open.
#include <functional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "shell/ui/views/DialogBase.h"

namespace App::Runtime::Ui::Dialogs::System {

class DialogSystemError : public DialogBase {
public:
    // Template set-up: the two labels and the parent of the button.
    void SetTemplateFields(Engine::Ui::Text* labelTitle, Engine::Ui::Text* labelMessage, Engine::Transform* pivotButton) {
        _labelTitle = labelTitle;
        _labelMessage = labelMessage;
        _pivotButton = pivotButton ? &pivotButton->GetSceneObject() : nullptr;
    }

    Engine::Ui::Text* LabelTitle() const { return _labelTitle.Get(); }
    Engine::Ui::Text* LabelMessage() const { return _labelMessage.Get(); }

    // Writes the labels and creates the button ("WidgetButton") under the pivot as an inner view,
    // labelled with the button text and running the click action.
    void BuildView(const std::string& title, const std::string& message, const std::string& buttonText,
                   std::function<void()> onClick);

    // Consumes "back" without closing.
    bool NotifyBackPressed() override { return true; }

private:
    Engine::Ref<Engine::Ui::Text> _labelTitle;
    Engine::Ref<Engine::Ui::Text> _labelMessage;
    Engine::Ref<Engine::SceneObject> _pivotButton; // the object of the button's parent transform
};

} // namespace App::Runtime::Ui::Dialogs::System

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Dialogs::System::DialogSystemError, "App.Runtime.Ui.Dialogs.System.DialogSystemError", "App");
