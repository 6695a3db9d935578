/*
 * Measures the frame rate by counting Update calls against unscaled time and publishing a new rate
 * whenever at least UpdateInterval has gathered. FindOrCreate reuses a counter already in the
 * scenes, so callers share it.
 */
#include "engine/platform/FrameRateCounter.h"

#include <cmath>

#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"

namespace Engine::Platform {

FrameRateCounter& FrameRateCounter::FindOrCreate() {
    if (auto* existing = SceneManager::Current().FindComponent<FrameRateCounter>(true)) return *existing;
    auto* object = SceneObject::Create(ObjectName);
    KeepAlive(object);
    return *object->AddComponent<FrameRateCounter>();
}

std::string FrameRateCounter::Text() const { return std::to_string(static_cast<int>(std::lround(_fps))) + " FPS"; }

void FrameRateCounter::OnEnable() {
    // A counter switched off and on again measures afresh.
    _frames = 0;
    // _fps is left alone, so the previous rate stays readable until a new interval completes.
    _elapsed = 0.0f;
}

void FrameRateCounter::Update() {
    if (_hotKey && Input::CurrentKeyboard().GetKeyDown(*_hotKey)) _shown = !_shown;
    ++_frames;
    _elapsed += Time::UnscaledDeltaTime();
    if (_elapsed >= UpdateInterval) {
        // Dividing by the time really elapsed corrects for overshoot: 31 frames in 0.52 s give
        // about 59.6, which Text rounds to "60 FPS".
        _fps = static_cast<float>(_frames) / _elapsed;
        _frames = 0;
        _elapsed = 0.0f;
    }
}

} // namespace Engine::Platform
