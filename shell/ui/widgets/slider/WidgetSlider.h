#pragma once
// A slider with a label that shows its value with two decimals.
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace App::Runtime::Ui::Widgets::Slider {

class WidgetSlider : public WidgetGameBase {
public:
    // Template set-up.
    void SetTemplateFields(Engine::Ui::Slider* slider, Engine::Ui::Text* labelValue) {
        _slider = slider;
        _labelValue = labelValue;
    }

    float Value() const { return _slider->Value(); }

    // From now on each new slider value is written into the label ("0.50"); then the slider takes
    // the value, which writes the label at once when it changes the slider.
    void BuildView(float value);
    void SetValue(float value) { _slider->SetValue(value); }

private:
    void HandleValueChanged(float value);

    Engine::Ref<Engine::Ui::Slider> _slider;
    Engine::Ref<Engine::Ui::Text> _labelValue;
};

} // namespace App::Runtime::Ui::Widgets::Slider

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::Slider::WidgetSlider, "App.Runtime.Ui.Widgets.Slider.WidgetSlider", "App");
