/*
 * Loads, checks and overrides the build's settings, and turns them into text for logs. Load reads
 * the built-in resource and ApplyOverride changes one field of the result at a time; both put
 * GameId and FluidGridDivisor through the same tests, so neither way lets in a value the other
 * refuses. The exception type tells the source of a bad value: InvalidOperationException for the
 * resource, ArgumentException for an override.
 */
#include "shell/settings/ApplicationSettings.h"

#include <charconv>

#include "core/serialization/DefaultSerializer.h"
#include "engine/base/Exceptions.h"
#include "engine/fluids/StableFluids.h"
#include "engine/resources/TextResources.h"
#include "support/modules/CompanyAssembliesHelper.h"

namespace App::Runtime::Settings {

ApplicationSettings ApplicationSettings::Load() {
    auto text = Engine::Resources::TextResources::Find(ResourceName);
    if (!text) throw Engine::InvalidOperationException(std::string("Settings resource ") + ResourceName + " is missing");
    auto settings = Core::Runtime::Serialization::DefaultSerializer().DeserializeString<ApplicationSettings>(*text);
    if (!IsPlainGameId(settings.GameId)) {
        throw Engine::InvalidOperationException("Settings resource " + std::string(ResourceName) + ": GameId '" +
                                                settings.GameId + "' is not a plain name");
    }
    // An unset divisor passes, since the field is optional and its absence has a meaning of its
    // own. The value is tested only when there is one.
    if (settings.FluidGridDivisor && !Engine::Fluids::StableFluidsSizes::IsDivisor(*settings.FluidGridDivisor)) {
        throw Engine::InvalidOperationException("Settings resource " + std::string(ResourceName) + ": FluidGridDivisor " +
                                                std::to_string(*settings.FluidGridDivisor) + " is not a power of two from 1 to 64");
    }
    return settings;
}

bool ApplicationSettings::IsPlainGameId(const std::string& id) {
    // Refusing a leading dot rules out "." and "..", and the loop refuses slashes, so the id
    // cannot name another directory. Dots further on are fine, as in "game.v2".
    if (id.empty() || id.front() == '.') return false;
    for (char c : id) {
        // Written as ASCII ranges, so the result does not depend on the locale and the bytes of a
        // non-ASCII letter are refused.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

namespace {
// Only these six spellings count. "TRUE", "yes" and an empty value throw, so a typing error cannot
// pass for false.
bool ParseFlag(const std::string& field, const std::string& value) {
    if (value == "true" || value == "True" || value == "1") return true;
    if (value == "false" || value == "False" || value == "0") return false;
    throw Engine::ArgumentException("Setting " + field + " takes true or false, got '" + value + "'", "assignment");
}

int ParseFluidGridDivisor(const std::string& value) {
    int divisor = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), divisor);
    // The whole text has to be the number: "8" gives 8, while "8x" stops before the end and fails.
    // Empty text, a leading space or plus sign, and a number too large for int fail as well.
    if (error != std::errc() || end != value.data() + value.size() || !Engine::Fluids::StableFluidsSizes::IsDivisor(divisor)) {
        throw Engine::ArgumentException("Setting FluidGridDivisor takes a power of two from 1 to 64 (each side of the fluid grids is "
                                        "divided by it), got '" + value + "'",
                                        "assignment");
    }
    return divisor;
}
} // namespace

void ApplicationSettings::ApplyOverride(const std::string& assignment) {
    // The split is at the first '=', so a value may contain more of them: "Attribution.DevKey=a=b"
    // sets the key to "a=b". An empty value gets through here and is left to the field's own
    // check; the two text fields of Attribution accept it.
    auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
        throw Engine::ArgumentException("A setting override reads Field=Value, got '" + assignment + "'", "assignment");
    std::string field = assignment.substr(0, equals);
    std::string value = assignment.substr(equals + 1);
    if (field == "GameId") {
        // Tested before the assignment, so a refused override leaves the previous id in place.
        if (!IsPlainGameId(value)) {
            throw Engine::ArgumentException("GameId '" + value +
                                                "' is not a plain name (letters, digits, '_', '-' and '.', not starting with a dot)",
                                            "assignment");
        }
        GameId = value;
    }
    else if (field == "DebugConsoleAvailable") DebugConsoleAvailable = ParseFlag(field, value);
    else if (field == "SendAnalytics") SendAnalytics = ParseFlag(field, value);
    else if (field == "Attribution.Debug") Attribution.Debug = ParseFlag(field, value);
    else if (field == "Attribution.DevKey") Attribution.DevKey = value;
    else if (field == "Attribution.AppleAppId") Attribution.AppleAppId = value;
    else if (field == "FluidGridDivisor") FluidGridDivisor = ParseFluidGridDivisor(value);
    else throw Engine::ArgumentException("Unknown setting '" + field + "'", "assignment");
}

std::vector<std::string> ApplicationSettings::GetGameIds() {
    std::vector<std::string> ids{UniversalGameId};
    // Ids are taken over as the helper returns them, without sorting or removing duplicates.
    for (const auto& game : AssemblyHelper::Runtime::CompanyAssembliesHelper::GetCompanyGames()) ids.push_back(game.Id());
    return ids;
}

std::string ApplicationSettings::ToString() const {
    // The key is masked in a copy, so the settings in use keep the real one. An empty key stays
    // empty, which lets a log show whether a key was set.
    auto redacted = *this;
    if (!redacted.Attribution.DevKey.empty()) redacted.Attribution.DevKey = "***";
    return Core::Runtime::Serialization::DefaultSerializer().SerializeString(redacted);
}

} // namespace App::Runtime::Settings
