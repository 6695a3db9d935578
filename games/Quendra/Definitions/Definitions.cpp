/*
 * Maps the wave definitions to their JSON fields and turns colour keys into colours. The base wave
 * lists the kinds an entry can become, and each of those kinds describes the base before its own
 * fields. A colour is reached in two steps, from key to table entry and from the entry's text to a
 * colour, and either step throws rather than falling back to a default.
 */
#include "games/Quendra/Definitions/Definitions.h"

#include "engine/base/Exceptions.h"

namespace Games::Quendra::Definitions {

namespace {
// A template because bucket and pipe waves each declare their own pose fields without a common
// pose base.
template <class Wave>
void DescribePose(Engine::Json::Members<Wave>& m) {
    m.Field("PositionX", &Wave::PositionX);
    m.Field("PositionY", &Wave::PositionY);
    m.Field("PositionZ", &Wave::PositionZ);
    m.Field("RotationX", &Wave::RotationX);
    m.Field("RotationY", &Wave::RotationY);
    m.Field("RotationZ", &Wave::RotationZ);
}
} // namespace

void ConveyorWaveDef::Describe(Engine::Json::Members<ConveyorWaveDef>& m) {
    m.Field("Target", &ConveyorWaveDef::Target);
    // A kind added here also needs a branch in ConveyorLogic::CreateConveyorMode, which throws
    // otherwise.
    m.Subtype<ConveyorBucketWaveDef>();
    m.Subtype<ConveyorPipeWaveDef>();
    m.Subtype<ConveyorFinalWaveDef>();
}

void ConveyorBucketWaveDef::Describe(Engine::Json::Members<ConveyorBucketWaveDef>& m) {
    m.Base<ConveyorWaveDef>();
    DescribePose(m);
    m.Field("Color", &ConveyorBucketWaveDef::Color);
    m.Field("Force", &ConveyorBucketWaveDef::Force);
}

void ConveyorPipeWaveDef::Describe(Engine::Json::Members<ConveyorPipeWaveDef>& m) {
    m.Base<ConveyorWaveDef>();
    DescribePose(m);
    m.Field("Colors", &ConveyorPipeWaveDef::Colors);
    m.Field("EmitterFilter", &ConveyorPipeWaveDef::EmitterFilter);
}

void ConveyorFinalWaveDef::Describe(Engine::Json::Members<ConveyorFinalWaveDef>& m) { m.Base<ConveyorWaveDef>(); }

const ColorDef& ColorsDef::Get(const std::string& key) const {
    auto found = Colors.find(key);
    if (found == Colors.end()) throw Engine::KeyNotFoundException("The colour '" + key + "' is not in Colors of Quendra");
    return found->second;
}

Engine::Color ParseColor(const std::string& text, const std::string& where) {
    auto color = Engine::Color::TryParseHtml(text);
    if (!color) throw Engine::ArgumentException(where + ": '" + text + "' is no colour", "text");
    return *color;
}

} // namespace Games::Quendra::Definitions
