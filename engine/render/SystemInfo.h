#pragma once
// Facts about the machine, for automatic quality choices and logs.

#include <string>

namespace engine {

class SystemInfo {
public:
    // Physical memory, megabytes, from the operating system.
    static int systemMemorySize();
    // Memory of the graphics device, megabytes; 0 when unknown (software rendering, no GPU query).
    static int graphicsMemorySize();
    // Logical processors.
    static int processorCount();
    // The graphics device's name ("Null Device" until a drawing backend says otherwise).
    static const std::string& graphicsDeviceName();
    // Set by drawing backends when they know the device.
    static void SetGraphicsDevice(std::string name, int memoryMegabytes);
    // Operating system name and release.
    static std::string operatingSystem();
};

} // namespace engine
