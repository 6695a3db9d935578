#pragma once
// The canvas's interactive controls as scene components: their state and the events they raise
// when that state changes. Pointer handling reaches them through Click and the setters; layout,
// raycasting and drawing are layered on top of this.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {

class Button : public Component {
public:
    Signal<>& OnClick() { return _onClick; }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    // A press of the button; a button that is not interactable ignores it.
    void Click();

private:
    Signal<> _onClick;
    bool _interactable = true;
};

class Toggle : public Component {
public:
    Signal<bool>& OnValueChanged() { return _onValueChanged; }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged with the new state only when the state changes.
    void SetIsOn(bool isOn);
    void SetIsOnWithoutNotify(bool isOn) { _isOn = isOn; }

    // A press: flips the state when interactable.
    void Click();

private:
    Signal<bool> _onValueChanged;
    bool _interactable = true;
    bool _isOn = false;
};

class Slider : public Component {
public:
    Signal<float>& OnValueChanged() { return _onValueChanged; }

    float Value() const { return _value; }
    // Clamps into [MinValue, MaxValue]; raises OnValueChanged only when the stored value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { _value = Clamped(value); }

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // A new bound clamps the current value again, notifying when that changes it.
    void SetMinValue(float minValue);
    void SetMaxValue(float maxValue);

private:
    float Clamped(float value) const;

    Signal<float> _onValueChanged;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
};

class Dropdown : public Component {
public:
    // Raised with the index of the chosen option.
    Signal<int>& OnValueChanged() { return _onValueChanged; }

    const std::vector<std::string>& Options() const { return _options; }
    // Replaces the option texts; the chosen index is kept inside the new list without notifying.
    void SetOptions(std::vector<std::string> options);

    int Value() const { return _value; }
    // Clamps into the option list (0 when it is empty); notifies only on a change.
    void SetValue(int value);
    void SetValueWithoutNotify(int value) { _value = Clamped(value); }

private:
    int Clamped(int value) const;

    Signal<int> _onValueChanged;
    std::vector<std::string> _options;
    int _value = 0;
};

class InputField : public Component {
public:
    Signal<const std::string&>& OnValueChanged() { return _onValueChanged; }

    const std::string& Text() const { return _text; }
    // Raises OnValueChanged with the new text only when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text) { _text = std::move(text); }

private:
    Signal<const std::string&> _onValueChanged;
    std::string _text;
};

class ScrollView : public Component {
public:
    // Raised with the new normalized position.
    Signal<glm::vec2>& OnValueChanged() { return _onValueChanged; }

    // (0, 0) is the bottom-left end of the content, (1, 1) the top-right.
    glm::vec2 NormalizedPosition() const { return _normalizedPosition; }
    // Clamps each axis into [0, 1]; notifies only on a change.
    void SetNormalizedPosition(glm::vec2 position);

private:
    Signal<glm::vec2> _onValueChanged;
    glm::vec2 _normalizedPosition{0.0f, 1.0f};
};

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::Button, "Engine.Ui.Button", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Toggle, "Engine.Ui.Toggle", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Slider, "Engine.Ui.Slider", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Dropdown, "Engine.Ui.Dropdown", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::InputField, "Engine.Ui.InputField", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::ScrollView, "Engine.Ui.ScrollView", "Engine");
