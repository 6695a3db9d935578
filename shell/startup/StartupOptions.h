#pragma once
// What the host's command line hands the start-up: overrides of the settings resource, which
// apply to every start of this run (a soft restart too).
#include <string>
#include <vector>

namespace App::Runtime {

class StartupOptions {
public:
    static const std::vector<std::string>& SettingOverrides();
    static void SetSettingOverrides(std::vector<std::string> overrides);
    // Applies the overrides to the built-in settings as start-up will: the first failure's
    // message, or empty when all of them apply.
    static std::string CheckSettingOverrides(const std::vector<std::string>& overrides);
};

} // namespace App::Runtime
