/*
 * Turns a list of keys into a function of time. The constructors and SetKeys sort the list and
 * AddKey inserts at the right place, so the keys stay in time order, which the binary searches in
 * AddKey and Evaluate rely on. Evaluate settles times outside the keys first, then finds the two
 * keys around the time and hands them to Hermite, or to WeightedBezier when a side facing the
 * segment is weighted.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/Exceptions.h"

namespace Engine {

namespace {

// The mode works as bit flags: Both is 3, so it passes this test and the next one.
bool HasOut(WeightedMode mode) { return (static_cast<int>(mode) & static_cast<int>(WeightedMode::Out)) != 0; }
bool HasIn(WeightedMode mode) { return (static_cast<int>(mode) & static_cast<int>(WeightedMode::In)) != 0; }

double Hermite(const Keyframe& left, const Keyframe& right, double time) {
    double length = static_cast<double>(right.Time) - left.Time;
    // Evaluate passes keys with left.Time <= time < right.Time, so the length is above zero here.
    double u = (time - left.Time) / length;
    double u2 = u * u;
    double u3 = u2 * u;
    // Tangents are slopes per unit of time; times the length they become slopes per unit of u.
    // Keys (0, 0) and (2, 4) with slope 2 give m0 = m1 = 4, and time 1 gives 0.5 + 2 - 0.5 = 2.
    double m0 = static_cast<double>(left.OutTangent) * length;
    double m1 = static_cast<double>(right.InTangent) * length;
    return (2 * u3 - 3 * u2 + 1) * left.Value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * right.Value + (u3 - u2) * m1;
}

double Bezier(double p0, double p1, double p2, double p3, double s) {
    double r = 1.0 - s;
    return r * r * r * p0 + 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s * p3;
}

// With both handle weights in [0, 1] the time coordinate never decreases along the segment, so a
// bisection on the curve parameter finds the one point at the asked time.
double WeightedBezier(const Keyframe& left, const Keyframe& right, double time) {
    double length = static_cast<double>(right.Time) - left.Time;
    double outWeight = HasOut(left.WeightedMode) ? std::clamp(static_cast<double>(left.OutWeight), 0.0, 1.0) : 1.0 / 3.0;
    double inWeight = HasIn(right.WeightedMode) ? std::clamp(static_cast<double>(right.InWeight), 0.0, 1.0) : 1.0 / 3.0;
    double x0 = left.Time;
    double x1 = left.Time + outWeight * length;
    double x2 = right.Time - inWeight * length;
    double x3 = right.Time;
    double y0 = left.Value;
    double y1 = left.Value + outWeight * length * left.OutTangent;
    double y2 = right.Value - inWeight * length * right.InTangent;
    double y3 = right.Value;
    double low = 0.0;
    double high = 1.0;
    // A fixed count bounds the cost: 60 halvings narrow the parameter to 2^-60 of its range.
    for (int i = 0; i < 60; ++i) {
        double mid = 0.5 * (low + high);
        if (Bezier(x0, x1, x2, x3, mid) < time) low = mid;
        else high = mid;
    }
    return Bezier(y0, y1, y2, y3, 0.5 * (low + high));
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so the curve becomes one key that holds valueStart
    // everywhere.
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    // Flat tangents reduce the segment to 3u² - 2u³ of the value change: a quarter of the way in,
    // it has covered 0.15625.
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{Keyframe(timeStart, value, 0.0f, 0.0f), Keyframe(timeEnd, value, 0.0f, 0.0f)};
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    _keys = std::move(keys);
    Sort();
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound places the key after those of the same time: adding time 1 to keys at 0, 1, 1, 2
    // answers index 3.
    auto at = std::upper_bound(_keys.begin(), _keys.end(), key.Time,
                               [](float time, const Keyframe& existing) { return time < existing.Time; });
    at = _keys.insert(at, key);
    return static_cast<int>(at - _keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) throw ArgumentOutOfRangeException("index", "No key at index " + std::to_string(index));
    _keys.erase(_keys.begin() + index);
}

void AnimationCurve::Sort() {
    // Stability matters for keys that share a time: their order decides which value the curve
    // jumps from and which it jumps to.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (_keys.size() == 1 || time <= _keys.front().Time) return _keys.front().Value;
    if (time >= _keys.back().Time) return _keys.back().Value;
    // The first key after the time; the segment starts at the key before it.
    auto right = std::upper_bound(_keys.begin(), _keys.end(), time,
                                  [](float t, const Keyframe& key) { return t < key.Time; });
    // The early returns leave a time strictly inside the keys, so right is neither the first key
    // nor the end. At the exact time of two inner keys the later one is a.
    const Keyframe& b = *right;
    const Keyframe& a = *(right - 1);
    if (!std::isfinite(a.OutTangent) || !std::isfinite(b.InTangent)) return a.Value;
    double value = HasOut(a.WeightedMode) || HasIn(b.WeightedMode) ? WeightedBezier(a, b, time) : Hermite(a, b, time);
    return static_cast<float>(value);
}

} // namespace Engine
