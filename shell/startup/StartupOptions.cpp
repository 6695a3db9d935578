/*
 * Holds the process-wide setting overrides that AppManager's constructor applies to the loaded
 * settings, so a later change waits for the next start.
 */
#include "shell/startup/StartupOptions.h"

#include <exception>

#include "shell/settings/ApplicationSettings.h"

namespace App::Runtime {

namespace {
std::vector<std::string>& Overrides() {
    static std::vector<std::string> overrides;
    return overrides;
}
} // namespace

const std::vector<std::string>& StartupOptions::SettingOverrides() { return Overrides(); }
void StartupOptions::SetSettingOverrides(std::vector<std::string> overrides) { Overrides() = std::move(overrides); }

// Tries the assignments on a local copy, leaving the stored list alone; the first failure's
// message is returned, or an empty string.
std::string StartupOptions::CheckSettingOverrides(const std::vector<std::string>& overrides) {
    try {
        auto settings = Settings::ApplicationSettings::Load();
        for (const auto& assignment : overrides) settings.ApplyOverride(assignment);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

} // namespace App::Runtime
