/*
 * Names the scratch folder after the process id, so fuzzers running side by side keep their files
 * apart, and points the engine's assets below it.
 */
#include "FuzzSupport.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <fstream>
#include <unistd.h>

namespace fuzz {

const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("rotorcity-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::filesystem::path WriteScratch(const std::string& relative, std::string_view bytes) {
    std::filesystem::path file = ScratchDir() / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, before a loader gets the path;
    // truncation drops the tail of a longer earlier input.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

void QuietLog() {
    engine::Log::SetEchoToStderr(false);
}

void UseScratchAssets() {
    QuietLog();
    engine::Application::SetAssetsPath((ScratchDir() / "assets").string());
}

} // namespace fuzz
