#include "shell/startup/StartupOptions.h"

namespace App::Runtime {

namespace {
std::vector<std::string>& Overrides() {
    static std::vector<std::string> overrides;
    return overrides;
}
} // namespace

const std::vector<std::string>& StartupOptions::SettingOverrides() { return Overrides(); }
void StartupOptions::SetSettingOverrides(std::vector<std::string> overrides) { Overrides() = std::move(overrides); }

} // namespace App::Runtime
