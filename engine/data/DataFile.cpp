#include "engine/data/DataFile.h"

#include "engine/core/Application.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

// Depth of brackets outside strings; a scan instead of the parser, so that absurd nesting is refused
// before anything recursive (printing a value in an error line) could meet it.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

std::filesystem::path AssetsFolder() {
    const std::string& path = Application::assetsPath();
    return path.empty() ? std::filesystem::path("assets") : std::filesystem::path(path);
}

std::string DisplayPath(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path assets = std::filesystem::absolute(AssetsFolder(), ec).lexically_normal();
    std::filesystem::path full = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) {
        return file.string();
    }
    std::filesystem::path base =
        assets.has_filename() ? assets.parent_path() : assets.parent_path().parent_path();
    std::filesystem::path rel = full.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") {
        return file.string();
    }
    return rel.generic_string();
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "is a folder, not a file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::filesystem::exists(file, ec) ? "cannot be read" : "no such file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    out = std::move(text).str();
    return true;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    if (!NestingWithin(text, kMaxDataFileDepth)) {
        error = "lists and objects nest deeper than " + std::to_string(kMaxDataFileDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 8: ..." loses its bracket tag.
        std::string what = e.what();
        size_t tag = what.find("] ");
        error = "not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2));
        return false;
    }
    return true;
}

const char* JsonKindName(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::string:
        return "a text";
    case nlohmann::json::value_t::boolean:
        return "true/false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "a number";
    default:
        return "an unknown value";
    }
}

} // namespace engine
