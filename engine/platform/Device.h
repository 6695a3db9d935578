#pragma once
// What the host device is: read from the machine on first use, except the graphics values,
// which the render backend describes (the null backend has none).
#include <string>

namespace Engine::Platform {

struct GraphicsDescription {
    std::string DeviceType = "Null"; // the graphics programming interface in use
    std::string DeviceName = "Null";
    std::string DeviceVendor = "Null";
    std::string DeviceVersion = "Null";
    int MemorySizeMb = 0;
    int MaxCubemapSize = 0;
    int MaxTextureSize = 0;
};

struct DeviceDescription {
    std::string Model;
    std::string Name;
    std::string OperatingSystem;
    std::string ProcessorType;
    int ProcessorCount = 0;
    int SystemMemorySizeMb = 0;
    GraphicsDescription Graphics;
};

class Device {
public:
    static std::string Model();
    static std::string Name();
    static std::string OperatingSystem();
    static std::string ProcessorType();
    static int ProcessorCount();
    static int SystemMemorySizeMb();
    static GraphicsDescription Graphics();

    static DeviceDescription Description();
    // The backend sets the graphics values once it has a context; tests may set everything.
    static void SetGraphics(GraphicsDescription graphics);
    static void SetDescription(DeviceDescription description);
    // Back to the machine's values with null graphics.
    static void ResetDescription();
    // Reads this machine now.
    static DeviceDescription ReadMachine();

    // A stable id of this installation: kept in the file "device-id" in the persistent data
    // directory and made up as a new GUID the first time it is asked for.
    static std::string UniqueIdentifier();
};

} // namespace Engine::Platform
