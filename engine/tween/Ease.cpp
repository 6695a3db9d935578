/*
 * Maps a normalised time to an eased value with pure functions that share no state. Evaluate is
 * the entry: it cleans the time, lets EvaluateNormalised choose the formula, and rounds the value
 * at both ends. The polynomial, sine, exponential, circular and back curves are written in the
 * switch, while bounce, elastic and flash go to helpers. The two optional parameters stay NaN
 * until the switch replaces them with the default of the chosen family.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Tweening {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = std::numbers::pi / 2.0;
constexpr double TwoPi = std::numbers::pi * 2.0;

// NaN compares unequal even to itself, so unset has to be tested with isnan.
double OrDefault(float value, double fallback) { return std::isnan(value) ? fallback : static_cast<double>(value); }

// Four parabolas of one steepness, 7.5625 = 2.75², which makes the first reach 1 at t = 1/2.75.
// The later ones dip to 0.75, 0.9375 and 0.984375 and meet at 1. For t = 0.5 the second applies: t
// becomes -0.04545 and the result is 0.765625.
double OutBounce(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double InBounce(double t) { return 1.0 - OutBounce(1.0 - t); }

// The phase shift that makes the oscillation start at 0 for an amplitude of at least 1.
double ElasticShift(double amplitude, double period) {
    // Both branches agree at amplitude 1, where asin(1) is a quarter turn; a period of 0.3 then
    // shifts by 0.075. The test also keeps asin's argument within 1.
    return amplitude <= 1.0 ? period / 4.0 : period / TwoPi * std::asin(1.0 / amplitude);
}

double InElastic(double t, double amplitude, double period) {
    // The envelope is still 2^-10 at t = 0, so the formula could leave a small residue there; the
    // ends are returned exactly instead.
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    double s = ElasticShift(amplitude, period);
    t -= 1.0;
    return -(amplitude * std::pow(2.0, 10.0 * t) * std::sin((t - s) * TwoPi / period));
}

double OutElastic(double t, double amplitude, double period) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    double s = ElasticShift(amplitude, period);
    // At t = 0 the shift makes the sine -1/amplitude, so the product is -1 and the sum starts at
    // 0; the swing then dies away around 1.
    return amplitude * std::pow(2.0, -10.0 * t) * std::sin((t - s) * TwoPi / period) + 1.0;
}

double InOutElastic(double t, double amplitude, double period) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    double s = ElasticShift(amplitude, period);
    // Time now runs from -1 to 1 with the halves meeting at 0, where both formulas give 0.5.
    t = t * 2.0 - 1.0;
    if (t < 0.0) return -0.5 * (amplitude * std::pow(2.0, 10.0 * t) * std::sin((t - s) * TwoPi / period));
    return amplitude * std::pow(2.0, -10.0 * t) * std::sin((t - s) * TwoPi / period) * 0.5 + 1.0;
}

double FlashShape(Ease ease, double u) {
    switch (ease) {
    case Ease::InFlash: return u * u;
    case Ease::OutFlash: return 1.0 - (1.0 - u) * (1.0 - u);
    case Ease::InOutFlash: return u < 0.5 ? 2.0 * u * u : 1.0 - 2.0 * (1.0 - u) * (1.0 - u);
    default: return u;
    }
}

double FlashFamily(Ease ease, double t, double flashes, double damping) {
    // At least one half swing keeps the divisions by n valid. Halves round away from zero, so 2.5
    // counts as 3.
    int n = std::max(1, static_cast<int>(std::lround(flashes)));
    damping = std::clamp(damping, -1.0, 1.0);
    double final = n % 2 == 1 ? 1.0 : 0.0;
    // Turning points alternate between 0 and 1; the damping pulls the intermediate ones toward
    // the final value, more so late (positive) or early (negative) in the ease.
    auto turn = [&](int j) {
        double nominal = j % 2 == 1 ? 1.0 : 0.0;
        // The two ends escape the damping, so the ease still starts at 0 and finishes on the final
        // value.
        if (j == 0 || j == n) return nominal;
        double x = static_cast<double>(j) / n;
        // With n = 4 and damping 0.5 the peaks at j = 1 and j = 3 become 0.875 and 0.625; with
        // -0.5 they become 0.625 and 0.875.
        double keep = damping >= 0.0 ? 1.0 - damping * x : 1.0 + damping * (1.0 - x);
        return final + (nominal - final) * keep;
    };
    double k = t * n;
    // At t = 1, k equals n; the cap stays in the last segment with u = 1 instead of starting one
    // past the end. For t = 0.3 and n = 4, k is 1.2: segment 1, u = 0.2, which undamped Flash
    // turns into 0.8.
    int segment = std::min(static_cast<int>(std::floor(k)), n - 1);
    double u = k - segment;
    double from = turn(segment);
    double to = turn(segment + 1);
    return from + (to - from) * FlashShape(ease, u);
}

double EvaluateNormalised(Ease ease, double t, float overshootOrAmplitude, float period) {
    switch (ease) {
    // DefaultEase is OutQuad, so this recurses once. Making Unset the default would recurse
    // without end.
    case Ease::Unset: return EvaluateNormalised(DefaultEase, t, overshootOrAmplitude, period);
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0 - std::cos(t * HalfPi);
    case Ease::OutSine: return std::sin(t * HalfPi);
    case Ease::InOutSine: return -0.5 * (std::cos(Pi * t) - 1.0);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0);
    case Ease::InOutQuad:
        if (t < 0.5) return 2.0 * t * t;
        t = t * 2.0 - 1.0;
        return -0.5 * (t * (t - 2.0) - 1.0);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: t -= 1.0; return t * t * t + 1.0;
    case Ease::InOutCubic:
        if (t < 0.5) return 4.0 * t * t * t;
        // The second half maps to [-1, 0], so the cube rises to 0 at the end: t = 0.75 becomes
        // -0.5 and gives 0.9375.
        t = t * 2.0 - 2.0;
        return 0.5 * (t * t * t + 2.0);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: t -= 1.0; return -(t * t * t * t - 1.0);
    case Ease::InOutQuart:
        if (t < 0.5) return 8.0 * t * t * t * t;
        t = t * 2.0 - 2.0;
        return -0.5 * (t * t * t * t - 2.0);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: t -= 1.0; return t * t * t * t * t + 1.0;
    case Ease::InOutQuint:
        if (t < 0.5) return 16.0 * t * t * t * t * t;
        t = t * 2.0 - 2.0;
        return 0.5 * (t * t * t * t * t + 2.0);
    // 2^-10 is not 0, so the start needs its own case.
    case Ease::InExpo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
    case Ease::OutExpo: return t >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
        if (t <= 0.0) return 0.0;
        if (t >= 1.0) return 1.0;
        if (t < 0.5) return 0.5 * std::pow(2.0, 10.0 * (t * 2.0 - 1.0));
        return 0.5 * (2.0 - std::pow(2.0, -10.0 * (t * 2.0 - 1.0)));
    case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::OutCirc: t -= 1.0; return std::sqrt(1.0 - t * t);
    case Ease::InOutCirc:
        if (t < 0.5) {
            t *= 2.0;
            return -0.5 * (std::sqrt(1.0 - t * t) - 1.0);
        }
        t = t * 2.0 - 2.0;
        return 0.5 * (std::sqrt(1.0 - t * t) + 1.0);
    case Ease::InElastic:
        return InElastic(t, std::max(1.0, OrDefault(overshootOrAmplitude, DefaultElasticAmplitude)),
                         OrDefault(period, DefaultElasticPeriod));
    case Ease::OutElastic:
        return OutElastic(t, std::max(1.0, OrDefault(overshootOrAmplitude, DefaultElasticAmplitude)),
                          OrDefault(period, DefaultElasticPeriod));
    case Ease::InOutElastic:
        return InOutElastic(t, std::max(1.0, OrDefault(overshootOrAmplitude, DefaultElasticAmplitude)),
                            OrDefault(period, DefaultInOutElasticPeriod));
    case Ease::InBack: {
        double s = OrDefault(overshootOrAmplitude, DefaultBackOvershoot);
        // The factor is negative while t < s / (s + 1), which pulls the value below 0 first: the
        // default gives about -0.088 at t = 0.5.
        return t * t * ((s + 1.0) * t - s);
    }
    case Ease::OutBack: {
        double s = OrDefault(overshootOrAmplitude, DefaultBackOvershoot);
        t -= 1.0;
        return t * t * ((s + 1.0) * t + s) + 1.0;
    }
    case Ease::InOutBack: {
        // Each half is drawn at half height; the larger s deepens the dip so that the default
        // still overshoots by about 10%.
        double s = OrDefault(overshootOrAmplitude, DefaultBackOvershoot) * 1.525;
        if (t < 0.5) {
            t *= 2.0;
            return 0.5 * (t * t * ((s + 1.0) * t - s));
        }
        t = t * 2.0 - 2.0;
        return 0.5 * (t * t * ((s + 1.0) * t + s) + 2.0);
    }
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? InBounce(t * 2.0) * 0.5 : OutBounce(t * 2.0 - 1.0) * 0.5 + 0.5;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
        // For this family the two parameters carry the number of half swings and the damping.
        return FlashFamily(ease, t, OrDefault(overshootOrAmplitude, DefaultFlashes), OrDefault(period, DefaultFlashDamping));
    }
    // Reached by a number that has no enumerator; it evaluates as linear.
    return t;
}

} // namespace

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    // clamp would let NaN through, so NaN counts as the start.
    double clamped = std::isnan(t) ? 0.0 : std::clamp(static_cast<double>(t), 0.0, 1.0);
    double value = EvaluateNormalised(ease, clamped, overshootOrAmplitude, period);
    // Every ease starts at 0 and ends at 0 or 1: make the ends exact, so that a finished tween
    // lands on its value to the last bit.
    if (clamped == 0.0 || clamped == 1.0) value = std::round(value);
    return static_cast<float>(value);
}

} // namespace Engine::Tweening
