#pragma once
// The host's command line, for players, testers and automated runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

struct CommandLine {
    bool Headless = false;
    std::optional<long long> Frames; // stop after this many frames
    std::optional<std::string> DataDirectory;
    std::vector<std::string> SettingOverrides; // Field=Value
    std::optional<std::string> ScriptFile;
    std::optional<std::string> DumpUiFile;
    std::optional<std::string> DumpSceneFile;
    std::optional<std::uint32_t> Seed; // a repeatable random source for scripted runs
    std::optional<std::string> ScreenshotFile; // the last frame as PNG, written when the run ends
    bool Help = false;
    std::string Error; // set when the arguments could not be read

    static CommandLine Parse(const std::vector<std::string>& arguments);
    static std::string Usage();
};

} // namespace App
