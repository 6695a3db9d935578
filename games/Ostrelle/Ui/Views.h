#pragma once
// Ostrelle's views: the screen that lays the bubbles on their arc and measures the pointer
// against their reference point, the bubble that lights up under the pointer, and the
// privacy-policy gate.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "games/skeleton/Skeleton/Views.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace Games::Ostrelle::Ui::Widgets {

class WidgetButtonSelector : public App::Runtime::Ui::WidgetGameBase,
                             public Engine::Ui::IPointerEnterHandler,
                             public Engine::Ui::IPointerExitHandler {
public:
    void SetTemplateFields(Engine::SceneObject* goSelectorInside, Engine::Ui::Text* labelText, Engine::Color selectedColor) {
        _goSelectorInside = goSelectorInside;
        _labelText = labelText;
        _selectedColor = selectedColor;
    }

    // Shows the text and keeps the label's colour for when the pointer leaves; the highlight is
    // hidden.
    void BuildView(const std::string& text);
    void OnPointerEnter(const Engine::Ui::PointerEventData& eventData) override;
    void OnPointerExit(const Engine::Ui::PointerEventData& eventData) override;

    bool IsHighlighted() const;
    Engine::Ui::Text* Label() const { return _labelText.Get(); }

private:
    Engine::Ref<Engine::SceneObject> _goSelectorInside;
    Engine::Ref<Engine::Ui::Text> _labelText;
    Engine::Color _selectedColor = Engine::Color::White();
    Engine::Color _unselectedColor = Engine::Color::White();
};

} // namespace Games::Ostrelle::Ui::Widgets

namespace Games::Ostrelle::Ui::Screen {

class ScreenOstrelle : public App::Runtime::Ui::ScreenBase {
public:
    static constexpr const char* WidgetButtonSelectorName = "WidgetButtonSelector";

    void SetTemplateFields(Engine::SceneObject* containerBubbles, Engine::SceneObject* debugView) {
        _containerBubbles = containerBubbles;
        _debugView = debugView;
    }

    // One bubble per choice on the arc, the first the highest.
    void BuildView();
    // Moves the marker to the point and answers the pointer's place right of and above the
    // reference point in units of MaxWidth: x within 0..1, y within -1..1.
    glm::vec2 GetRelativeValues(glm::vec2 localPoint);

    // The place on the arc at this angle from the container's up axis toward its right.
    static glm::vec2 BubblePosition(float maxWidth, float maxHeight, float angleDegrees);

    Engine::SceneObject* ContainerBubbles() const { return _containerBubbles.Get(); }
    Engine::SceneObject* DebugView() const { return _debugView.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    Engine::Ref<Engine::SceneObject> _containerBubbles;
    Engine::Ref<Engine::SceneObject> _debugView;
};

} // namespace Games::Ostrelle::Ui::Screen

namespace Games::Ostrelle::Ui::Dialogs {
class DialogOstrellePrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};
} // namespace Games::Ostrelle::Ui::Dialogs

GAMEHOST_TYPE_NAME(Games::Ostrelle::Ui::Widgets::WidgetButtonSelector, "Games.Ostrelle.Ui.Widgets.WidgetButtonSelector", "Ostrelle");
GAMEHOST_TYPE_NAME(Games::Ostrelle::Ui::Screen::ScreenOstrelle, "Games.Ostrelle.Ui.Screen.ScreenOstrelle", "Ostrelle");
GAMEHOST_TYPE_NAME(Games::Ostrelle::Ui::Dialogs::DialogOstrellePrivacyPolicy, "Games.Ostrelle.Ui.Dialogs.DialogOstrellePrivacyPolicy",
                   "Ostrelle");
