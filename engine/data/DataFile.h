#pragma once
// Helpers shared by the loaders of data files: where content lives, how files are named in error lines,
// reading a whole file and parsing JSON without ever throwing at the caller.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of lists and objects accepted in a data file; deeper text is refused before parsing.
constexpr int kMaxDataFileDepth = 128;

// The folder content is read from: the application's assets path, or "assets" when none was set.
std::filesystem::path AssetsFolder();
// A file's name as error lines show it: relative to the assets folder's parent when inside it
// ("assets/Scenes/Main.json"), otherwise as given.
std::string DisplayPath(const std::filesystem::path& file);
// Largest data file read whole, bytes (64 MiB); loaders of small files pass a smaller limit.
constexpr size_t kMaxDataFileBytes = size_t{64} << 20;

// Reads a whole regular file of at most maxBytes; false with error set when it is missing, is not a regular
// file (a folder, a pipe, a device: nothing that could block or never end), is larger, or cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error,
                   size_t maxBytes = kMaxDataFileBytes);
// Writes a whole file so that a crash or a kill never leaves a part of it: the data goes to FILE.tmp beside
// it, is synced, renamed over the file and the folder synced; the folder is made when missing. False with
// error set ("cannot write: ...") when any step fails, leaving the old file as it was.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& error);
// Resolves a file's path with its ".." and symbolic links and checks that it stays inside root (resolved the
// same way); false with error set when it leaves it. A file that does not exist yet resolves as far as it
// can.
bool ResolveInside(const std::filesystem::path& root, const std::filesystem::path& file,
                   std::filesystem::path& resolved, std::string& error);
// Parses JSON text; false with error set ("not valid JSON: line 3, column 5: ...") when it is not JSON,
// holds a number out of range or nests deeper than kMaxDataFileDepth.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
// The JSON kind of a value for error lines ("a list", "a number", ...).
const char* JsonKindName(const nlohmann::json& value);

} // namespace engine
