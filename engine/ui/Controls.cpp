#include "engine/ui/Controls.h"

#include <algorithm>
#include <utility>

namespace Engine::Ui {

void Button::Click() {
    if (_interactable) _onClick.Invoke();
}

void Toggle::SetIsOn(bool isOn) {
    if (_isOn == isOn) return;
    _isOn = isOn;
    _onValueChanged.Invoke(_isOn);
}

void Toggle::Click() {
    if (_interactable) SetIsOn(!_isOn);
}

float Slider::Clamped(float value) const {
    // Written out rather than std::clamp: bounds set in the wrong order must not be undefined.
    if (value > _maxValue) value = _maxValue;
    if (!(value >= _minValue)) value = _minValue; // also turns NaN into the lower bound
    return value;
}

void Slider::SetValue(float value) {
    float clamped = Clamped(value);
    if (clamped == _value) return;
    _value = clamped;
    _onValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float minValue) {
    _minValue = minValue;
    SetValue(_value);
}

void Slider::SetMaxValue(float maxValue) {
    _maxValue = maxValue;
    SetValue(_value);
}

int Dropdown::Clamped(int value) const {
    if (_options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    _options = std::move(options);
    _value = Clamped(_value);
}

void Dropdown::SetValue(int value) {
    int clamped = Clamped(value);
    if (clamped == _value) return;
    _value = clamped;
    _onValueChanged.Invoke(_value);
}

void InputField::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    // Handlers get a copy: one that sets the text again must not change what later ones see.
    const std::string raised = _text;
    _onValueChanged.Invoke(raised);
}

namespace {
float ClampUnit(float value) { return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; } // NaN gives 0
} // namespace

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
    glm::vec2 clamped(ClampUnit(position.x), ClampUnit(position.y));
    if (clamped == _normalizedPosition) return;
    _normalizedPosition = clamped;
    _onValueChanged.Invoke(_normalizedPosition);
}

} // namespace Engine::Ui
