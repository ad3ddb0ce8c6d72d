#pragma once
// Shared by the fuzz targets: a scratch folder per process for the files a target writes before a loader
// reads them, and quiet logging (a fuzzer runs each input thousands of times a second).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh folder under the system's temporary folder for this process, made on first use.
const std::filesystem::path& ScratchDir();
// Writes bytes to a file below ScratchDir (creating its folders) and returns its full path.
std::filesystem::path WriteScratch(const std::string& relative, std::string_view bytes);
// Turns the log's standard-error copy off for the rest of the process.
void QuietLog();
// Quiet logging, and the content folder pointed at ScratchDir()/assets, where the target writes its input.
void UseScratchAssets();
// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
