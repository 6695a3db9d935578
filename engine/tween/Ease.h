#pragma once
// Easing functions of the tween engine: a normalised time in [0, 1] maps to a normalised value
// that starts at 0 and (except for the Flash family with an even number of flashes) ends at 1.
//
// The numbering is stable: scene data stores eases by number, so new eases go at the end.
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/base/EnumNames.h"

namespace Engine::Tweening {

enum class Ease {
    Unset = 0, // the engine's default ease (DefaultEase for tweens, linear playheads for sequences)
    Linear = 1,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    // Back and forth between start and end a number of times (see Evaluate).
    Flash, InFlash, OutFlash, InOutFlash,
};

inline constexpr Ease DefaultEase = Ease::OutQuad;

// Parameters left unset (NaN) take the family's own default.
inline constexpr float UnsetParameter = std::numeric_limits<float>::quiet_NaN();
inline constexpr float DefaultBackOvershoot = 1.70158f;
inline constexpr float DefaultElasticAmplitude = 1.0f;
inline constexpr float DefaultElasticPeriod = 0.3f;      // In and Out
inline constexpr float DefaultInOutElasticPeriod = 0.45f; // InOut
inline constexpr float DefaultFlashes = 2.0f;
inline constexpr float DefaultFlashDamping = 0.0f;

// The eased value at normalised time t (clamped into [0, 1]).
//
// overshootOrAmplitude: Back — how far it overshoots (1.70158 gives the classic 10%);
// Elastic — the amplitude (values below 1 count as 1); Flash — the number of half swings
// (rounded, at least 1): odd counts end at 1, even counts come back to 0.
// period: Elastic — the oscillation period in normalised time; Flash — a damping in [-1, 1]:
// 0 swings fully every time, positive values shrink the intermediate turns toward the end value
// as time goes on, negative values shrink the early turns instead.
//
// Flash swings linearly between its turning points; InFlash accelerates into each turn, OutFlash
// decelerates into it, InOutFlash does both. Unset evaluates as DefaultEase.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = UnsetParameter, float period = UnsetParameter);

} // namespace Engine::Tweening

namespace Engine {
template <>
struct EnumNames<Tweening::Ease> {
    using E = Tweening::Ease;
    static constexpr std::array<std::pair<E, std::string_view>, 36> Table{{
        {E::Unset, "Unset"},           {E::Linear, "Linear"},         {E::InSine, "InSine"},
        {E::OutSine, "OutSine"},       {E::InOutSine, "InOutSine"},   {E::InQuad, "InQuad"},
        {E::OutQuad, "OutQuad"},       {E::InOutQuad, "InOutQuad"},   {E::InCubic, "InCubic"},
        {E::OutCubic, "OutCubic"},     {E::InOutCubic, "InOutCubic"}, {E::InQuart, "InQuart"},
        {E::OutQuart, "OutQuart"},     {E::InOutQuart, "InOutQuart"}, {E::InQuint, "InQuint"},
        {E::OutQuint, "OutQuint"},     {E::InOutQuint, "InOutQuint"}, {E::InExpo, "InExpo"},
        {E::OutExpo, "OutExpo"},       {E::InOutExpo, "InOutExpo"},   {E::InCirc, "InCirc"},
        {E::OutCirc, "OutCirc"},       {E::InOutCirc, "InOutCirc"},   {E::InElastic, "InElastic"},
        {E::OutElastic, "OutElastic"}, {E::InOutElastic, "InOutElastic"}, {E::InBack, "InBack"},
        {E::OutBack, "OutBack"},       {E::InOutBack, "InOutBack"},   {E::InBounce, "InBounce"},
        {E::OutBounce, "OutBounce"},   {E::InOutBounce, "InOutBounce"}, {E::Flash, "Flash"},
        {E::InFlash, "InFlash"},       {E::OutFlash, "OutFlash"},     {E::InOutFlash, "InOutFlash"},
    }};
};
} // namespace Engine
