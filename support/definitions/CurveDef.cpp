/*
 * Converts curve keyframes between their definition records and the engine's keys, in both
 * directions for a single key and towards the engine for a whole curve. A field added to
 * CurveKeyframe has to be carried through both single-key functions.
 */
#include "support/definitions/CurveDef.h"

#include <utility>

namespace DefinitionsCore::Runtime::Common::CurveDefExtensions {

Engine::AnimationCurve ToAnimationCurve(const CurveDef& curveDef) {
    std::vector<Engine::Keyframe> keys;
    keys.reserve(curveDef.Keyframes.size());
    for (const auto& keyframe : curveDef.Keyframes) keys.push_back(ConvertDefKeyframeToEngineKeyframe(keyframe));
    return Engine::AnimationCurve(std::move(keys));
}

Engine::Keyframe ConvertDefKeyframeToEngineKeyframe(const CurveKeyframe& keyframe) {
    Engine::Keyframe key(keyframe.Time, keyframe.Value, keyframe.InTangent, keyframe.OutTangent, keyframe.InWeight,
                         keyframe.OutWeight);
    // Set separately because the constructor call above passes only times, values, tangents and
    // weights.
    key.WeightedMode = static_cast<Engine::WeightedMode>(keyframe.WeightedMode);
    return key;
}

CurveKeyframe ConvertEngineKeyframeToDefKeyframe(const Engine::Keyframe& keyframe) {
    // Values follow the declaration order of CurveKeyframe, where WeightedMode comes before the
    // two weights.
    return CurveKeyframe{keyframe.Time,
                         keyframe.Value,
                         keyframe.InTangent,
                         keyframe.OutTangent,
                         static_cast<int>(keyframe.WeightedMode),
                         keyframe.InWeight,
                         keyframe.OutWeight};
}

} // namespace DefinitionsCore::Runtime::Common::CurveDefExtensions
