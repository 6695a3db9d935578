/*
 * Mirrors the slider's value into a text label.
 */
#include "shell/ui/widgets/slider/WidgetSlider.h"

#include <charconv>
#include <string>

namespace App::Runtime::Ui::Widgets::Slider {

void WidgetSlider::BuildView(float value) {
    Engine::Deref(GetSubscribeAggregator())
        .ListenSlider(_slider.Get(), Engine::Delegate<void(float)>(this, &WidgetSlider::HandleValueChanged));
    // Set after subscribing, so that the change it causes reaches the label.
    SetValue(value);
}

void WidgetSlider::HandleValueChanged(float value) {
    // Fixed-point with two decimals, independent of the C locale.
    char text[64];
    // The longest finite float needs 43 characters here (sign, 39 digits, point, two decimals), so
    // 64 suffice.
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    _labelValue->SetText(std::string(text, result.ptr));
}

} // namespace App::Runtime::Ui::Widgets::Slider
