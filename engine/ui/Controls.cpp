/*
 * Turns requested values into control state, visible state and events. The value setters first
 * force input into range (Clamped, Fitted, ClampUnit), then store it, update the linked graphic,
 * fill, caption or text, and raise the signal after that, so handlers meet a control that already
 * shows its new value. The linked visuals are optional: each is looked up when needed and skipped
 * when absent. ScrollView keeps a normalized position as its state and derives the content's place
 * from it; drags and wheel steps are converted back into that position first.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/common.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectMask.h"

namespace Engine::Ui {

namespace {

float ClampUnit(float value) { return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; } // NaN gives 0

// In UTF-8 each byte of a character after its first has the form 10xxxxxx, which is what the mask
// tests.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Cuts after `limit` code points; a limit of 0 keeps everything.
void TruncateCodePoints(std::string& text, int limit) {
    if (limit <= 0) return;
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        // The cut falls on the first byte of the character after the limit, so the last kept one
        // stays whole: "aéb" with limit 2 is cut at byte 3, behind both bytes of é.
        if (count == limit) {
            text.resize(i);
            return;
        }
        ++count;
    }
}

// Steps back over the trailing bytes to the character's first byte, then drops that too, so no
// half character remains.
void RemoveLastCodePoint(std::string& text) {
    while (!text.empty() && IsContinuationByte(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

} // namespace

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && GroupStateOf(GetSceneObject()).Interactable;
}

void Button::Click() {
    if (IsInteractable()) _onClick.Invoke();
}

void Toggle::SetIsOn(bool isOn) {
    if (_isOn == isOn) return;
    // State and graphic change before the signal, so a handler that reads IsOn gets the new state.
    SetIsOnWithoutNotify(isOn);
    _onValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool isOn) {
    _isOn = isOn;
    ShowState();
}

// Brings the new graphic in line at once; the one it replaces keeps the enabled state it had.
void Toggle::SetGraphic(Graphic* graphic) {
    _graphic = graphic;
    ShowState();
}

void Toggle::ShowState() {
    if (auto* graphic = _graphic.Get()) graphic->SetEnabled(_isOn);
}

void Toggle::Click() {
    if (IsInteractable()) SetIsOn(!_isOn);
}

// The lower bound is applied last and wins when the bounds are reversed: with minimum 5 and
// maximum 3, a value of 4 becomes 3, then 5.
float Slider::Clamped(float value) const {
    // Written out rather than std::clamp: bounds set in the wrong order must not be undefined.
    if (value > _maxValue) value = _maxValue;
    if (!(value >= _minValue)) value = _minValue; // also turns NaN into the lower bound
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Clamped(value);
    ShowValue();
}

// The reference is to the fill's object, so its transform is looked up on each call; one that is
// not a RectTransform counts as no fill.
RectTransform* Slider::FillRect() const {
    auto* fill = _fill.Get();
    return fill ? dynamic_cast<RectTransform*>(&fill->GetTransform()) : nullptr;
}

void Slider::SetFillRect(RectTransform* fill) {
    _fill = fill ? &fill->GetSceneObject() : nullptr;
    ShowValue();
}

Image* Slider::FillImage() const {
    auto* fill = _fill.Get();
    return fill ? fill->GetComponent<Image>() : nullptr;
}

void Slider::SetDirection(Direction direction) {
    _direction = direction;
    ShowValue();
}

void Slider::ShowValue() {
    auto* fill = FillRect();
    if (!fill) return;
    float n = NormalizedValue();
    glm::vec2 min{0.0f}, max{1.0f};
    switch (_direction) {
    case Direction::LeftToRight: max.x = n; break;
    case Direction::RightToLeft: min.x = 1.0f - n; break;
    case Direction::BottomToTop: max.y = n; break;
    case Direction::TopToBottom: min.y = 1.0f - n; break;
    }
    // The anchors move; the corners keep their distances from them.
    glm::vec2 offsetMin = fill->OffsetMin(), offsetMax = fill->OffsetMax();
    fill->Stretch(min, max, offsetMin, offsetMax);
}

void Slider::SetValue(float value) {
    float clamped = Clamped(value);
    // Compared after clamping, so asking for 12 on a slider already at its maximum of 10 raises
    // nothing.
    if (clamped == _value) return;
    _value = clamped;
    ShowValue();
    _onValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
    float range = _maxValue - _minValue;
    // Equal bounds would divide by zero, hence the test.
    return range != 0.0f ? ClampUnit((_value - _minValue) / range) : 0.0f;
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(_minValue + (_maxValue - _minValue) * ClampUnit(normalized));
}

void Slider::SetMinValue(float minValue) {
    _minValue = minValue;
    SetValue(_value);
    // SetValue redraws only when the value changes, yet a new bound alters the filled share even
    // if it does not: 5 in 0 to 10 fills half, in 4 to 10 only a sixth.
    ShowValue();
}

void Slider::SetMaxValue(float maxValue) {
    _maxValue = maxValue;
    SetValue(_value);
    ShowValue();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    _wholeNumbers = wholeNumbers;
    SetValue(_value);
}

int Dropdown::Clamped(int value) const {
    // Without options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (_options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    _options = std::move(options);
    // Index 4 becomes 2 when only three options remain. The caption is refreshed even if the index
    // stays, since its text may differ.
    _value = Clamped(_value);
    ShowValue();
}

void Dropdown::SetValue(int value) {
    int clamped = Clamped(value);
    if (clamped == _value) return;
    SetValueWithoutNotify(clamped);
    _onValueChanged.Invoke(_value);
}

void Dropdown::SetValueWithoutNotify(int value) {
    _value = Clamped(value);
    ShowValue();
}

void Dropdown::SetCaptionText(Text* caption) {
    _caption = caption;
    ShowValue();
}

void Dropdown::ShowValue() {
    // The index needs no check here: it is clamped again whenever the value or the list is set.
    if (auto* caption = _caption.Get()) caption->SetText(_options.empty() ? std::string{} : _options[static_cast<size_t>(_value)]);
}

// Line breaks go first so that they do not use up the limit: "a\nbc" with limit 2 gives "ab".
std::string InputField::Fitted(std::string text) const {
    std::erase_if(text, IsLineBreak);
    TruncateCodePoints(text, _characterLimit);
    return text;
}

// Every change of the text passes through here, and the caller must hand over text that already
// fits. Equal text ends the call before the display or the signal is touched.
void InputField::Store(std::string text, bool notify) {
    if (text == _text) return;
    _text = std::move(text);
    if (auto* shown = _textComponent.Get()) shown->SetText(_text);
    if (!notify) return;
    // Handlers get a copy: one that sets the text again must not change what later ones see.
    const std::string raised = _text;
    _onValueChanged.Invoke(raised);
}

void InputField::SetText(std::string text) { Store(Fitted(std::move(text)), true); }

void InputField::SetTextWithoutNotify(std::string text) { Store(Fitted(std::move(text)), false); }

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = std::max(limit, 0);
    Store(Fitted(_text), true);
}

void InputField::ActivateInputField() {
    if (IsInteractable()) _focused = true;
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the signal, so a handler that deactivates the field again, directly or by
    // disabling it, does not raise OnEndEdit twice.
    _focused = false;
    const std::string raised = _text;
    _onEndEdit.Invoke(raised);
}

// Takes the input up to its first line break and drops the rest: "ab\ncd" appends "ab" and ends
// the edit. At the character limit Fitted cuts the addition off again, so Store sees equal text
// and stays silent.
void InputField::AppendText(const std::string& typed) {
    if (!_focused) return;
    auto lineBreak = std::ranges::find_if(typed, IsLineBreak);
    std::string line(typed.begin(), lineBreak);
    if (!line.empty()) Store(Fitted(_text + line), true);
    if (lineBreak != typed.end()) DeactivateInputField();
}

void InputField::Backspace() {
    if (!_focused || _text.empty()) return;
    std::string shorter = _text;
    RemoveLastCodePoint(shorter);
    // Needs no Fitted, as shortening can neither add a line break nor exceed the limit.
    Store(std::move(shorter), true);
}

void InputField::SetTextComponent(Ui::Text* text) {
    _textComponent = text;
    if (text) text->SetText(_text);
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
    glm::vec2 clamped(ClampUnit(position.x), ClampUnit(position.y));
    bool changed = clamped != _normalizedPosition;
    _normalizedPosition = clamped;
    // Runs even when the position is unchanged, which puts content back in place after it was
    // moved or resized.
    UpdateContentPosition();
    if (changed) _onValueChanged.Invoke(_normalizedPosition);
}

void ScrollView::SetHorizontal(bool horizontal) {
    _horizontal = horizontal;
    UpdateContentPosition();
}

void ScrollView::SetVertical(bool vertical) {
    _vertical = vertical;
    UpdateContentPosition();
}

RectTransform* ScrollView::Content() const {
    auto* content = _content.Get();
    return content ? dynamic_cast<RectTransform*>(&content->GetTransform()) : nullptr;
}

void ScrollView::SetContent(RectTransform* content) {
    _content = content ? &content->GetSceneObject() : nullptr;
    UpdateContentPosition();
}

RectTransform& ScrollView::Viewport() const {
    if (auto* viewport = _viewport.Get()) {
        if (auto* rect = dynamic_cast<RectTransform*>(&viewport->GetTransform())) return *rect;
    }
    return MakeUiObject(GetSceneObject());
}

namespace {
// Leaves an existing mask alone, so repeated calls do not stack them.
void EnsureMask(SceneObject& object) {
    if (!object.GetComponent<RectMask>()) object.AddComponent<RectMask>();
}
} // namespace

void ScrollView::OnCreate() { EnsureMask(GetSceneObject()); }

// The reverse of UpdateContentPosition: finds the normalized position that matches the moved
// content, then lets the setter clamp and apply it. With a viewport from 0 to 100 and content from
// 0 to 300, 200 units are hidden; a delta of -50 gives (0 - (0 - 50)) / 200 = 0.25. Axes that do
// not scroll or hide nothing keep their position, which also avoids dividing by zero.
void ScrollView::ScrollBy(glm::vec2 delta) {
    if (!Content()) return;
    UiRect view = Viewport().Rect();
    UiRect bounds = ContentBoundsInViewport();
    glm::vec2 position = _normalizedPosition;
    const bool scrolls[2] = {_horizontal, _vertical};
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = bounds.Size[axis] - view.Size[axis];
        if (!scrolls[axis] || !(hidden > 0.0f)) continue;
        position[axis] = (view.Min[axis] - (bounds.Min[axis] + delta[axis])) / hidden;
    }
    SetNormalizedPosition(position);
}

void ScrollView::OnDrag(const PointerEventData& eventData) {
    // The pointer's way in the viewport's own units, whatever the canvas's scale.
    auto& viewport = Viewport();
    glm::vec2 now, before;
    if (!ScreenPointToLocalPointInRectangle(viewport, eventData.Position, now) ||
        !ScreenPointToLocalPointInRectangle(viewport, eventData.Position - eventData.Delta, before))
        return;
    ScrollBy(now - before);
}

void ScrollView::OnScroll(const PointerEventData& eventData) {
    // A step away from the user shows what lies above (or, scrolling sideways only, to the left).
    float steps = eventData.ScrollDelta.y != 0.0f ? eventData.ScrollDelta.y : -eventData.ScrollDelta.x;
    // With both axes on, the wheel scrolls vertically. One step up at sensitivity 60 moves the
    // content down by 60, revealing what is above.
    if (_vertical) ScrollBy({0.0f, -steps * ScrollSensitivity});
    else if (_horizontal) ScrollBy({steps * ScrollSensitivity, 0.0f});
}

void ScrollView::SetViewport(RectTransform* viewport) {
    if (viewport) EnsureMask(viewport->GetSceneObject());
    _viewport = viewport ? &viewport->GetSceneObject() : nullptr;
    UpdateContentPosition();
}

// Measures the box around all four corners in the viewport's space, so rotated or scaled content
// is covered too. The infinite start values let the first corner set both ends.
UiRect ScrollView::ContentBoundsInViewport() const {
    auto* content = Content();
    if (!content) return {};
    auto& viewport = Viewport();
    glm::vec2 min(std::numeric_limits<float>::infinity());
    glm::vec2 max(-std::numeric_limits<float>::infinity());
    for (const auto& corner : content->WorldCorners()) {
        glm::vec2 local(viewport.InverseTransformPoint(corner));
        min = glm::min(min, local);
        max = glm::max(max, local);
    }
    return {min, max - min};
}

glm::vec2 ScrollView::ContentSize() const { return ContentBoundsInViewport().Size; }

void ScrollView::UpdateContentPosition() {
    auto* content = Content();
    if (!content) return;
    auto& viewport = Viewport();
    UiRect view = viewport.Rect();
    UiRect bounds = ContentBoundsInViewport();
    const bool scrolls[2] = {_horizontal, _vertical};
    glm::vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = bounds.Size[axis] - view.Size[axis];
        if (!scrolls[axis] || !(hidden > 0.0f)) continue;
        // The wanted lower edge minus the present one: at position 0.25 with 200 units hidden and
        // the viewport starting at 0, the edge belongs at -50.
        delta[axis] = (view.Min[axis] - _normalizedPosition[axis] * hidden) - bounds.Min[axis];
    }
    if (delta == glm::vec2(0.0f)) return;
    // Subtracting the transformed origin cancels the viewport's own position and leaves only its
    // rotation and scale in the step.
    glm::vec3 worldDelta = viewport.TransformPoint({delta.x, delta.y, 0.0f}) - viewport.TransformPoint(glm::vec3(0.0f));
    content->SetPosition(content->Position() + worldDelta);
}

} // namespace Engine::Ui
