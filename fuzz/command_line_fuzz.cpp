// The command line: any arguments (split at NUL bytes) are read, their setting overrides checked
// against the built-in settings, or answered with an error text.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "shell/startup/StartupOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(current);
    try {
        auto commandLine = App::CommandLine::Parse(arguments);
        if (commandLine.Error.empty()) App::Runtime::StartupOptions::CheckSettingOverrides(commandLine.SettingOverrides);
    } catch (const std::exception&) {
    }
    return 0;
}
