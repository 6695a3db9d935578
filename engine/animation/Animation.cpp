#include "engine/animation/Animation.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"

namespace Engine::Animation {

void Animation::Play() {
    _cursor.Restart();
    _playing = true;
}

void Animation::Stop() {
    _cursor.Restart();
    _playing = false;
}

void Animation::Sample(float seconds) {
    // A copy: the clip may be replaced by what the pose's targets do.
    const auto curves = Clip.Curves;
    for (const auto& curve : curves) {
        Transform* target = curve.Path.empty() ? &GetTransform() : GetTransform().Find(curve.Path);
        if (!target) continue;
        float value = curve.Curve.Evaluate(seconds);
        int property = static_cast<int>(curve.Property);
        int axis = property % 3;
        if (curve.Property <= ClipProperty::LocalPositionZ) {
            glm::vec3 position = target->LocalPosition();
            position[axis] = value;
            target->SetLocalPosition(position);
        } else if (curve.Property <= ClipProperty::LocalEulerZ) {
            glm::vec3 angles = target->LocalEulerAngles();
            angles[axis] = value;
            target->SetLocalEulerAngles(angles);
        } else if (curve.Property <= ClipProperty::LocalScaleZ) {
            glm::vec3 scale = target->LocalScale();
            scale[axis] = value;
            target->SetLocalScale(scale);
        } else if (auto* graphic = target->GetSceneObject().GetComponent<Ui::Graphic>()) {
            Engine::Color color = graphic->GetColor();
            float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
            *channels[property - static_cast<int>(ClipProperty::ColorR)] = value;
            graphic->SetColor(color);
        }
    }
}

void Animation::Advance(float seconds) {
    if (!_playing) return;
    // Handlers may change the clip or stop playback; the clip's events are read from a copy.
    const auto events = Clip.Events;
    _cursor.Advance(seconds * Speed, Clip.Length, Clip.Loop, events,
                    Delegate<void(const AnimationEvent&)>([this](const AnimationEvent& event) { OnEvent.Invoke(event); }));
    if (_playing && !Clip.Curves.empty()) {
        // A looping cursor counts on past the end; the pose is that of the time within the clip.
        float time = Time();
        if (Clip.Loop && Clip.Length > 0.0f) time = std::fmod(time, Clip.Length);
        Sample(time);
    }
    if (_playing && _cursor.Finished(Clip.Loop)) {
        _playing = false;
        OnFinished.Invoke();
    }
}

void Animation::OnEnable() {
    if (PlayOnEnable) Play();
}

// Disabling ends playback, so the next enable starts the clip over rather than resuming it.
void Animation::OnDisable() { Stop(); }

void Animation::Update() {
    Advance(UpdateMode == AnimatorUpdateMode::UnscaledTime ? Engine::Time::UnscaledDeltaTime()
                                                           : Engine::Time::DeltaTime());
}

} // namespace Engine::Animation
