#pragma once
// A curve of keys with tangents, evaluated as cubic segments between neighbouring keys. Tweens use
// one as a custom ease (its value at the normalised time); definitions carry them as data.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Engine {

// Which sides of a key use their weight; a side without it behaves as a weight of 1/3, which is
// exactly the plain Hermite segment.
enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
    static constexpr float DefaultWeight = 1.0f / 3.0f;

    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;  // slope arriving at the key
    float OutTangent = 0.0f; // slope leaving the key
    Engine::WeightedMode WeightedMode = Engine::WeightedMode::None;
    float InWeight = DefaultWeight;  // share of the previous segment's length the incoming handle spans
    float OutWeight = DefaultWeight; // share of the next segment's length the outgoing handle spans

    Keyframe() = default;
    Keyframe(float time, float value) : Time(time), Value(value) {}
    Keyframe(float time, float value, float inTangent, float outTangent)
        : Time(time), Value(value), InTangent(inTangent), OutTangent(outTangent) {}
    Keyframe(float time, float value, float inTangent, float outTangent, float inWeight, float outWeight)
        : Time(time), Value(value), InTangent(inTangent), OutTangent(outTangent), InWeight(inWeight), OutWeight(outWeight) {}

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept in time order; keys given out of order are sorted (stably).
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two points, and an S-shaped one with flat ends.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // No keys: 0. One key: its value everywhere. Otherwise the value is held at the first and last
    // keys outside their times. Between two keys the segment is Hermite (tangents scaled by the
    // segment's length); when the left key's out side or the right key's in side is weighted the
    // segment is the Bézier whose handles reach weight × length along the time axis, solved for
    // the time. An infinite tangent on either side makes the segment a step holding the left value.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int Length() const { return static_cast<int>(_keys.size()); }
    const Keyframe& operator[](std::size_t index) const { return _keys.at(index); }
    // Inserts in time order and answers the key's index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    void Sort();

    std::vector<Keyframe> _keys;
};

} // namespace Engine
