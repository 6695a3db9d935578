#pragma once
// The frame-rate counter: a scene component that counts the frames of each half second of real
// time and keeps the rate as "NN FPS". Its hot key toggles whether it is shown; the window
// backend draws the text of a shown, enabled counter in a corner, the null backend draws nothing.
#include <optional>
#include <string>

#include "engine/base/TypeName.h"
#include "engine/input/Keyboard.h"
#include "engine/scene/Component.h"

namespace Engine::Platform {

class FrameRateCounter : public Component {
public:
    static constexpr const char* ObjectName = "FrameRateCounter";
    static constexpr float UpdateInterval = 0.5f;

    // The counter of the loaded scenes, or a new one on a new kept object when there is none.
    static FrameRateCounter& FindOrCreate();

    // F3 unless changed; none means no key toggles it.
    std::optional<Input::KeyCode> HotKey() const { return _hotKey; }
    void SetHotKey(std::optional<Input::KeyCode> key) { _hotKey = key; }

    bool IsShown() const { return _shown; }
    void Show() { _shown = true; }
    void Hide() { _shown = false; }

    // Frames per second over the last whole interval; 0 until one has passed.
    float Fps() const { return _fps; }
    // "60 FPS".
    std::string Text() const;

    void Update() override;
    void OnEnable() override;

private:
    std::optional<Input::KeyCode> _hotKey = Input::KeyCode::F3;
    bool _shown = false;
    float _fps = 0.0f;
    int _frames = 0;
    float _elapsed = 0.0f;
};

} // namespace Engine::Platform

GAMEHOST_TYPE_NAME(Engine::Platform::FrameRateCounter, "Engine.Platform.FrameRateCounter", "Engine");
