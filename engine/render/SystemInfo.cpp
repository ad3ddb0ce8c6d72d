/*
 * Answers questions about the machine from the operating system, and about the graphics device
 * from one process-wide record. That record starts with placeholder values and changes only
 * through SetGraphicsDevice.
 */
#include "engine/render/SystemInfo.h"

#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

struct Device {
    std::string name = "Null Device";
    int memory = 0;
};

Device& GetDevice() {
    static Device d;
    return d;
}

} // namespace

int SystemInfo::systemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // The product is widened to 64 bits first: 4194304 pages of 4096 bytes are 17179869184 bytes,
    // giving 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int SystemInfo::graphicsMemorySize() {
    return GetDevice().memory;
}

int SystemInfo::processorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    // The standard library returns 0 when it cannot tell, so callers get at least 1.
    return n > 0 ? static_cast<int>(n) : 1;
}

const std::string& SystemInfo::graphicsDeviceName() {
    return GetDevice().name;
}

void SystemInfo::SetGraphicsDevice(std::string name, int memoryMegabytes) {
    GetDevice() = {std::move(name), memoryMegabytes > 0 ? memoryMegabytes : 0};
}

std::string SystemInfo::operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) {
        return "Unknown";
    }
    return std::string(u.sysname) + " " + u.release;
}

} // namespace engine
