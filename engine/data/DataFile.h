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
// Reads a whole file; false with error set when it is missing or cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error);
// Parses JSON text; false with error set ("not valid JSON: line 3, column 5: ...") when it is not JSON,
// holds a number out of range or nests deeper than kMaxDataFileDepth.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
// The JSON kind of a value for error lines ("a list", "a number", ...).
const char* JsonKindName(const nlohmann::json& value);

} // namespace engine
