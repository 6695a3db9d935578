#pragma once
// A panel of smile pictures shown by hotkeys: while the panel is built, a key that goes down
// shows its smile alone for the length of the smile's animation clip.
#include <utility>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace App::Runtime::Ui::Widgets::Smiles {

// One smile and its key, set in the template. The object carries an animator whose current state
// on layer 0 plays the smile's clip.
class SmileHotkey {
public:
    SmileHotkey() = default;
    SmileHotkey(Engine::SceneObject* smileObject, Engine::Input::KeyCode keyCode)
        : _smileObject(smileObject), _keyCode(keyCode) {}

    Engine::SceneObject* SmileObject() const { return _smileObject.Get(); }
    Engine::Input::KeyCode KeyCode() const { return _keyCode; }

private:
    Engine::Ref<Engine::SceneObject> _smileObject;
    Engine::Input::KeyCode _keyCode = Engine::Input::KeyCode::None;
};

class WidgetSmiles : public WidgetGameBase {
public:
    // Template set-up.
    void SetTemplateFields(std::vector<SmileHotkey> smileHotkeys) { _smileHotkeys = std::move(smileHotkeys); }
    const std::vector<SmileHotkey>& SmileHotkeys() const { return _smileHotkeys; }

    // Starts the per-frame hotkey check on the view's tasks and hides every smile.
    void BuildView();

private:
    void CheckHotkeys();
    void DeactivateAll();

    std::vector<SmileHotkey> _smileHotkeys;
};

} // namespace App::Runtime::Ui::Widgets::Smiles

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::Smiles::SmileHotkey, "App.Runtime.Ui.Widgets.Smiles.SmileHotkey", "App");
GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::Smiles::WidgetSmiles, "App.Runtime.Ui.Widgets.Smiles.WidgetSmiles", "App");
