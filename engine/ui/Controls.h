#pragma once
// The canvas's interactive controls as scene components: their state and the events they raise
// when that state changes. Pointer input reaches buttons and toggles as clicks from the event
// system and input fields through selection; code drives them through Click and the setters.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

class Graphic;
class Image;
class Text;

// What the controls share: a control takes input only while it is interactable, active and
// enabled, and no canvas group above it switches interaction off.
class Selectable : public Component {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool IsInteractable() const;

private:
    bool _interactable = true;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Signal<>& OnClick() { return _onClick; }

    // A press of the button; ignored unless the button is interactable.
    void Click();

    void OnPointerClick(const PointerEventData&) override { Click(); }

private:
    Signal<> _onClick;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Signal<bool>& OnValueChanged() { return _onValueChanged; }

    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged with the new state only when the state changes.
    void SetIsOn(bool isOn);
    void SetIsOnWithoutNotify(bool isOn);

    // Shown (enabled) exactly while the toggle is on: a check mark, say.
    Graphic* GetGraphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* graphic);

    // A press: flips the state when interactable.
    void Click();

    void OnPointerClick(const PointerEventData&) override { Click(); }

private:
    void ShowState();

    Signal<bool> _onValueChanged;
    Ref<Graphic> _graphic;
    bool _isOn = false;
};

// A value between two bounds. A fill, when set, shows it: the fill's rectangle is anchored to
// cover the normalized value's share of its parent along the direction (its offsets kept), so a
// stretched fill with zero offsets is empty at the minimum and full at the maximum.
class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Signal<float>& OnValueChanged() { return _onValueChanged; }

    float Value() const { return _value; }
    // Clamps into [MinValue, MaxValue] (and rounds with WholeNumbers); raises OnValueChanged
    // only when the stored value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at MinValue, 1 at MaxValue; 0 when the bounds are equal.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // A new bound clamps the current value again, notifying when that changes it.
    void SetMinValue(float minValue);
    void SetMaxValue(float maxValue);
    bool WholeNumbers() const { return _wholeNumbers; }
    // Rounds the current value at once, notifying when that changes it.
    void SetWholeNumbers(bool wholeNumbers);

    RectTransform* FillRect() const;
    void SetFillRect(RectTransform* fill);
    // The image on the fill's object, if any (to colour the bar, say).
    Image* FillImage() const;
    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction direction);

private:
    float Clamped(float value) const;
    void ShowValue();

    Signal<float> _onValueChanged;
    Ref<SceneObject> _fill;
    Direction _direction = Direction::LeftToRight;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
};

class Dropdown : public Selectable {
public:
    // Raised with the index of the chosen option.
    Signal<int>& OnValueChanged() { return _onValueChanged; }

    const std::vector<std::string>& Options() const { return _options; }
    // Replaces the option texts; the chosen index is kept inside the new list without notifying.
    void SetOptions(std::vector<std::string> options);

    int Value() const { return _value; }
    // Clamps into the option list (0 when it is empty); notifies only on a change.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);

    // Shows the chosen option's text (empty without options).
    Text* CaptionText() const { return _caption.Get(); }
    void SetCaptionText(Text* caption);

private:
    int Clamped(int value) const;
    void ShowValue();

    Signal<int> _onValueChanged;
    std::vector<std::string> _options;
    Ref<Text> _caption;
    int _value = 0;
};

// One line of text. It holds no line breaks and, with a character limit, at most that many
// characters (UTF-8 code points); SetText trims what it is given to fit. Typed input (AppendText,
// Backspace) is taken only while the field has the focus; a typed line break ends the edit.
class InputField : public Selectable, public ISelectHandler {
public:
    Signal<const std::string&>& OnValueChanged() { return _onValueChanged; }
    // Raised with the text when the field loses the focus.
    Signal<const std::string&>& OnEndEdit() { return _onEndEdit; }

    const std::string& Text() const { return _text; }
    // Raises OnValueChanged with the new text only when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    // 0: no limit. A new limit trims the current text, notifying when that changes it.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    bool IsFocused() const { return _focused; }
    // Takes the focus when interactable.
    void ActivateInputField();
    // Drops the focus and raises OnEndEdit; nothing when not focused.
    void DeactivateInputField();

    void AppendText(const std::string& typed);
    // Removes the last character.
    void Backspace();

    // Shows the text.
    Ui::Text* TextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Ui::Text* text);

    void OnSelect() override { ActivateInputField(); }
    void OnDeselect() override { DeactivateInputField(); }
    void OnDisable() override { DeactivateInputField(); }

private:
    std::string Fitted(std::string text) const;
    void Store(std::string text, bool notify);

    Signal<const std::string&> _onValueChanged;
    Signal<const std::string&> _onEndEdit;
    std::string _text;
    Ref<Ui::Text> _textComponent;
    int _characterLimit = 0;
    bool _focused = false;
};

// Shows a part of its content through its viewport (its own rectangle when no viewport is set).
// Along each scrolling axis the content follows the normalized position: 0 puts the content's
// left (bottom) edge on the viewport's, 1 its right (top) edge on the viewport's. Along an axis
// where the content is not larger than the viewport, or that does not scroll, it stays put.
// A drag anywhere over it moves the content with the pointer, and the wheel by ScrollSensitivity
// canvas units a step, both clamped at the ends; the viewport clips (it carries a RectMask), so
// what lies outside it is neither drawn nor hit. A press that becomes a drag clicks nothing.
class ScrollView : public Component, public IDragHandler, public IScrollHandler {
public:
    // Canvas units one wheel step moves the content.
    float ScrollSensitivity = 60.0f;

    // Moves the content by a distance in the viewport's units, clamped at the ends.
    void ScrollBy(glm::vec2 delta);

    void OnCreate() override;
    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData&) override {}
    void OnScroll(const PointerEventData& eventData) override;

    // Raised with the new normalized position.
    Signal<glm::vec2>& OnValueChanged() { return _onValueChanged; }

    // (0, 0) is the bottom-left end of the content, (1, 1) the top-right.
    glm::vec2 NormalizedPosition() const { return _normalizedPosition; }
    // Clamps each axis into [0, 1], moves the content; notifies only on a change.
    void SetNormalizedPosition(glm::vec2 position);
    float HorizontalNormalizedPosition() const { return _normalizedPosition.x; }
    void SetHorizontalNormalizedPosition(float position) { SetNormalizedPosition({position, _normalizedPosition.y}); }
    float VerticalNormalizedPosition() const { return _normalizedPosition.y; }
    void SetVerticalNormalizedPosition(float position) { SetNormalizedPosition({_normalizedPosition.x, position}); }

    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal);
    bool Vertical() const { return _vertical; }
    void SetVertical(bool vertical);

    RectTransform* Content() const;
    void SetContent(RectTransform* content);
    // The viewport that was set, or this object's own rectangle.
    RectTransform& Viewport() const;
    void SetViewport(RectTransform* viewport);

    glm::vec2 ViewportSize() const { return Viewport().Size(); }
    // The content's extent as the viewport sees it; zero without content.
    glm::vec2 ContentSize() const;

    // Puts the content where the normalized position says (after the content was resized, say).
    void UpdateContentPosition();

private:
    UiRect ContentBoundsInViewport() const;

    Signal<glm::vec2> _onValueChanged;
    Ref<SceneObject> _content;
    Ref<SceneObject> _viewport;
    glm::vec2 _normalizedPosition{0.0f, 1.0f};
    bool _horizontal = true;
    bool _vertical = true;
};

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::Selectable, "Engine.Ui.Selectable", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Button, "Engine.Ui.Button", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Toggle, "Engine.Ui.Toggle", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Slider, "Engine.Ui.Slider", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Dropdown, "Engine.Ui.Dropdown", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::InputField, "Engine.Ui.InputField", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::ScrollView, "Engine.Ui.ScrollView", "Engine");
