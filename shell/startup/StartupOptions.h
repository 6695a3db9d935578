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
};

} // namespace App::Runtime
