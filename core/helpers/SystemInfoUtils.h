#pragma once
// The device report written to the log at start-up.
#include <string>

namespace Core::Runtime::Helpers {

class SystemInfoUtils {
public:
    // Thirteen labelled lines: model, name, operating system, processor type and count, system
    // memory, then the graphics interface, device name, vendor, version, memory and the largest
    // cube map and texture sizes.
    static std::string GetSystemReport();
};

} // namespace Core::Runtime::Helpers
