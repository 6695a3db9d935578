#pragma once
// The settings asset that configures a build: which module starts (or the login screen), whether
// the debug console and analytics are on, and the attribution service's settings.
#include <optional>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"

namespace App::Runtime::Settings {

struct AttributionSettings {
    bool Debug = false;
    // Issued by the attribution service; held in the settings resource only and never logged.
    std::string DevKey;
    std::string AppleAppId;

    static void Describe(Engine::Json::Members<AttributionSettings>& m) {
        m.Field("Debug", &AttributionSettings::Debug);
        m.Field("DevKey", &AttributionSettings::DevKey);
        m.Field("AppleAppId", &AttributionSettings::AppleAppId);
    }
};

struct ApplicationSettings {
    static constexpr const char* UniversalGameId = "Universal";
    static constexpr const char* ResourceName = "ApplicationSettings";

    std::string GameId;
    bool DebugConsoleAvailable = false;
    bool SendAnalytics = false;
    AttributionSettings Attribution;
    // Divides each side of the stirred glass's fluid grids (512² velocity, 2048² colour): a power
    // of two from 1 to 64. Unset, a window run steps them at full size and a headless run at an
    // eighth, where nobody looks at the glass.
    std::optional<int> FluidGridDivisor;

    static void Describe(Engine::Json::Members<ApplicationSettings>& m) {
        m.Field("GameId", &ApplicationSettings::GameId);
        m.Field("DebugConsoleAvailable", &ApplicationSettings::DebugConsoleAvailable);
        m.Field("SendAnalytics", &ApplicationSettings::SendAnalytics);
        m.Field("Attribution", &ApplicationSettings::Attribution);
        m.Field("FluidGridDivisor", &ApplicationSettings::FluidGridDivisor);
    }

    // Reads the built-in resource; a missing or broken resource fails the start-up.
    static ApplicationSettings Load();
    // Applies a "Field=Value" override (fields by name, nested ones as "Attribution.Debug").
    // An unknown field, a value that does not read as the field's type, a GameId that is not a
    // plain name and a FluidGridDivisor that is not a power of two from 1 to 64 fail with
    // ArgumentException.
    void ApplyOverride(const std::string& assignment);
    // The id names the log file and the stored records, so it must not reach outside the data
    // directory: letters, digits, '_', '-' and '.', not empty and not starting with a dot.
    static bool IsPlainGameId(const std::string& id);
    // "Universal" first, then every game module's id in discovery order.
    static std::vector<std::string> GetGameIds();
    // The settings as text for logs, with the developer key left out.
    std::string ToString() const;
};

} // namespace App::Runtime::Settings

GAMEHOST_TYPE_NAME(App::Runtime::Settings::ApplicationSettings, "App.Runtime.Settings.ApplicationSettings", "App");
GAMEHOST_TYPE_NAME(App::Runtime::Settings::AttributionSettings, "App.Runtime.Settings.AttributionSettings", "App");
