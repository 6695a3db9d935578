/*
 * Answers questions about the host from one cached description guarded by a mutex. The first
 * getter fills the cache through ReadMachine, and later getters copy from it until SetDescription
 * replaces it or ResetDescription empties it. ReadMachine collects values from uname, sysconf and
 * Linux system files, with fallbacks for several of them. The installation id is separate: it
 * lives in a file and bypasses the cache.
 */
#include "engine/platform/Device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/base/Random.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Application.h"

namespace Engine::Platform {

namespace {

// Cuts the front, then the back; base() of the reverse search points just past the last character
// kept. Text of spaces alone is already empty after the first cut, and the second then does
// nothing. The lambda takes unsigned char because isspace is undefined for negative char values.
std::string Trim(std::string text) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// A missing or unreadable file gives the same empty string as a blank first line, and callers take
// empty to mean no value.
std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    if (file) std::getline(file, line);
    return Trim(line);
}

// The value of the first "key : value" line of a /proc file whose key is `key`.
std::string ReadProcField(const char* path, std::string_view key) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Splitting at the first colon keeps later colons in the value, and trimming the key
        // removes the tabs /proc/cpuinfo puts before the colon.
        if (Trim(line.substr(0, colon)) == key) return Trim(line.substr(colon + 1));
    }
    return {};
}

std::string OsReleaseName() {
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line)) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        // 12 is the length of "PRETTY_NAME=". A value of "Ubuntu" in quotes has 8 characters, so
        // the next line keeps the 6 from index 1.
        auto value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// An empty Description means the machine has not been read since the start or the last reset. Lock
// guards Description and is not recursive.
struct DeviceState {
    std::mutex Lock;
    std::optional<DeviceDescription> Description;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Reads the machine while holding the lock, so threads asking at the same time cause one read. It
// returns a copy because the stored description may be replaced as soon as the lock is released.
DeviceDescription CurrentDescription() {
    auto& state = State();
    std::lock_guard lock(state.Lock);
    if (!state.Description) state.Description = Device::ReadMachine();
    return *state.Description;
}

} // namespace

// Reads afresh and leaves the cache alone. Graphics keeps its "Null" defaults, and a text whose
// sources all fail stays empty.
DeviceDescription Device::ReadMachine() {
    DeviceDescription description;
    utsname system{};
    bool haveUname = uname(&system) == 0;

    description.Model = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (description.Model.empty() && haveUname) description.Model = system.machine;

    // The buffer is zeroed and its last byte is not offered to gethostname, so a name cut short is
    // still terminated.
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) == 0) description.Name = host;
    if (description.Name.empty() && haveUname) description.Name = system.nodename;

    if (haveUname) {
        description.OperatingSystem = std::string(system.sysname) + " " + system.release;
        if (auto distribution = OsReleaseName(); !distribution.empty()) description.OperatingSystem += " " + distribution;
    }

    description.ProcessorType = ReadProcField("/proc/cpuinfo", "model name");
    if (description.ProcessorType.empty() && haveUname) description.ProcessorType = system.machine;
    // sysconf returns -1 on failure, which max turns into one processor.
    description.ProcessorCount = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));

    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0) {
        // Widening before the multiplication avoids overflow where long has 32 bits. For example,
        // 4000000 pages of 4096 bytes give 15625 MB.
        description.SystemMemorySizeMb = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    } else {
        // Extraction stops at the space before the unit, so 16318048 kB gives 15935 MB after
        // integer division. A missing field leaves 0.
        std::istringstream total(ReadProcField("/proc/meminfo", "MemTotal")); // "16318048 kB"
        long long kilobytes = 0;
        total >> kilobytes;
        description.SystemMemorySizeMb = static_cast<int>(kilobytes / 1024);
    }
    return description;
}

std::string Device::Model() { return CurrentDescription().Model; }
std::string Device::Name() { return CurrentDescription().Name; }
std::string Device::OperatingSystem() { return CurrentDescription().OperatingSystem; }
std::string Device::ProcessorType() { return CurrentDescription().ProcessorType; }
int Device::ProcessorCount() { return CurrentDescription().ProcessorCount; }
int Device::SystemMemorySizeMb() { return CurrentDescription().SystemMemorySizeMb; }
GraphicsDescription Device::Graphics() { return CurrentDescription().Graphics; }
DeviceDescription Device::Description() { return CurrentDescription(); }

void Device::SetGraphics(GraphicsDescription graphics) {
    // Starting from the current description makes the machine be read first. Storing graphics
    // alone would leave the other fields blank, because a filled cache is not read again.
    auto description = CurrentDescription();
    description.Graphics = std::move(graphics);
    SetDescription(std::move(description));
}

void Device::SetDescription(DeviceDescription description) {
    auto& state = State();
    std::lock_guard lock(state.Lock);
    state.Description = std::move(description);
}

void Device::ResetDescription() {
    auto& state = State();
    std::lock_guard lock(state.Lock);
    state.Description.reset();
}

std::string Device::UniqueIdentifier() {
    // Read every time: the persistent data directory may change (a test's own directory).
    std::filesystem::path file = std::filesystem::path(Application::PersistentDataPath()) / "device-id";
    // A blank or missing file counts as no id, and a new one is then made and written.
    if (auto stored = ReadFirstLine(file); !stored.empty()) return stored;

    auto id = NewGuidText();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::trunc);
    out << id << '\n';
    // Closing writes out the buffer, so the check that follows also sees a failure at that point.
    out.close();
    if (!out) EngineLog::Warning("Could not store the device id in " + file.string() + "; it will change on the next run");
    return id;
}

} // namespace Engine::Platform
