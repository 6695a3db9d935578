/*
 * Turns the platform's device description into a text of labelled values for the log. The
 * description is fetched once, and every line is then written from that one local value through a
 * small lambda.
 */
#include "core/helpers/SystemInfoUtils.h"

#include "engine/platform/Device.h"

namespace Core::Runtime::Helpers {

std::string SystemInfoUtils::GetSystemReport() {
    auto device = Engine::Platform::Device::Description();
    const auto& graphics = device.Graphics;
    std::string report;
    // Appends to the captured report, so the order of the calls is the order of the lines. The
    // label brings its own colon and space, and the last line ends in a newline too.
    auto line = [&report](const char* label, const std::string& value) {
        report += label;
        report += value;
        report += '\n';
    };
    line("DeviceModel: ", device.Model);
    line("DeviceName: ", device.Name);
    line("Operating System: ", device.OperatingSystem);
    line("Processor Name: ", device.ProcessorType);
    line("Processor Count: ", std::to_string(device.ProcessorCount));
    // The size is already in megabytes and only gets its unit appended: 8192 is written as "8192
    // MB".
    line("System Memory Size: ", std::to_string(device.SystemMemorySizeMb) + " MB");
    line("Graphics Device Type: ", graphics.DeviceType);
    line("Graphics Device Name: ", graphics.DeviceName);
    line("Graphics Device Vendor: ", graphics.DeviceVendor);
    line("Graphics Device Version: ", graphics.DeviceVersion);
    line("Graphics Memory Size: ", std::to_string(graphics.MemorySizeMb) + " MB");
    line("Graphics Max Cubemap Size: ", std::to_string(graphics.MaxCubemapSize));
    line("Graphics Max Texture Size: ", std::to_string(graphics.MaxTextureSize));
    return report;
}

} // namespace Core::Runtime::Helpers
