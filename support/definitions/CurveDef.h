#pragma once
// Animation curves as definition data: the keyframes of an engine curve, field for field.
#include <vector>

#include "engine/json/Json.h"
#include "engine/tween/AnimationCurve.h"

namespace DefinitionsCore::Runtime::Common {

struct CurveKeyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;
    int WeightedMode = 0; // 0 none, 1 in, 2 out, 3 both
    float InWeight = 0.0f;
    float OutWeight = 0.0f;

    friend bool operator==(const CurveKeyframe&, const CurveKeyframe&) = default;

    static void Describe(Engine::Json::Members<CurveKeyframe>& m) {
        m.Field("Time", &CurveKeyframe::Time);
        m.Field("Value", &CurveKeyframe::Value);
        m.Field("InTangent", &CurveKeyframe::InTangent);
        m.Field("OutTangent", &CurveKeyframe::OutTangent);
        m.Field("WeightedMode", &CurveKeyframe::WeightedMode);
        m.Field("InWeight", &CurveKeyframe::InWeight);
        m.Field("OutWeight", &CurveKeyframe::OutWeight);
    }
};

struct CurveDef {
    std::vector<CurveKeyframe> Keyframes;

    static void Describe(Engine::Json::Members<CurveDef>& m) { m.Field("Keyframes", &CurveDef::Keyframes); }
};

namespace CurveDefExtensions {

// One key per keyframe, in the same order (the curve keeps its keys in time order, as authored
// curves are), every field copied as it is.
Engine::AnimationCurve ToAnimationCurve(const CurveDef& curveDef);
Engine::Keyframe ConvertDefKeyframeToEngineKeyframe(const CurveKeyframe& keyframe);
CurveKeyframe ConvertEngineKeyframeToDefKeyframe(const Engine::Keyframe& keyframe);

} // namespace CurveDefExtensions

} // namespace DefinitionsCore::Runtime::Common
