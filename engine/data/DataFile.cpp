/*
 * Gives the data loaders their file access and JSON parsing. ReadWholeFile, WriteFileAtomically,
 * ResolveInside and ParseJsonText return false with a short error text, worded so that the caller
 * can put a file name in front of it. A loader reads the bytes first and then parses them, and
 * ParseJsonText measures the nesting before the recursive work begins. Folder and display names
 * both start from the application's assets path, which is asked for again on each call.
 */
#include "engine/data/DataFile.h"

#include "engine/core/Application.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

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
            // With a limit of 2, "[[[" fails at the third bracket, where depth becomes 3.
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            // The kind of bracket is not matched and depth may fall below zero; malformed text is
            // left for the parser to refuse.
            --depth;
        }
    }
    return true;
}

// One write may take only part of the data, so the loop goes on from the bytes already done. On
// false, errno still holds the reason, which WriteFileAtomically turns into text.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written; the same piece is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::filesystem::path AssetsFolder() {
    const std::string& path = Application::assetsPath();
    return path.empty() ? std::filesystem::path("assets") : std::filesystem::path(path);
}

// Works on the text of the paths alone and follows no links. With assets at /game/assets, the base
// is /game, and /game/assets/Scenes/Main.json becomes assets/Scenes/Main.json.
std::string DisplayPath(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path assets = std::filesystem::absolute(AssetsFolder(), ec).lexically_normal();
    std::filesystem::path full = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) {
        return file.string();
    }
    // A path written with a trailing slash has no last name, so its first parent is the assets
    // folder itself and a second step up is needed.
    std::filesystem::path base =
        assets.has_filename() ? assets.parent_path() : assets.parent_path().parent_path();
    std::filesystem::path rel = full.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") {
        return file.string();
    }
    return rel.generic_string();
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error, size_t maxBytes) {
    // Opened without waiting, so that a pipe with no writer cannot hold the game; only then is the kind of
    // file checked, on the open file itself.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that something in the middle of the path is a file, so the wanted file
        // cannot exist either.
        error = errno == ENOENT || errno == ENOTDIR ? "no such file" : "cannot be read";
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && S_ISDIR(info.st_mode)) {
        error = "is a folder, not a file";
        ok = false;
    } else if (ok && !S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        ok = false;
    } else if (ok && static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = "is " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                " bytes a file of this kind may have";
        ok = false;
    } else if (!ok) {
        // Reached only when fstat itself failed; the branches above all need ok to be true.
        error = "cannot be read";
    }
    std::string text;
    if (ok) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        // A file that grew since fstat is read no further than the limit.
        while (ok) {
            // A full buffer does not prove the end of the file, only a read of 0 bytes does. A
            // 100-byte file fills its 100 bytes, the buffer grows to 4096, the next read returns 0
            // and the text is cut back to 100. An empty file takes the same way from size 0.
            if (done == text.size()) {
                if (text.size() >= maxBytes) {
                    break;
                }
                text.resize(std::min(maxBytes, std::max<size_t>(text.size() * 2, 4096)));
            }
            ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                error = "cannot be read";
                ok = false;
            } else if (n == 0) {
                break;
            } else {
                done += static_cast<size_t>(n);
            }
        }
        text.resize(done);
    }
    ::close(fd);
    if (ok) {
        // The caller's text is replaced only after a complete read; on failure it keeps what it
        // had.
        out = std::move(text);
    }
    return ok;
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path dir = file.parent_path();
    // The temporary file lies in the same folder because a rename can replace a file in one step
    // only within one file system.
    fs::path temp = file;
    temp += ".tmp";
    std::error_code ec;
    // A bare file name has an empty parent, and there is no folder to make.
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
    }
    if (ec) {
        error = "cannot create the folder " + dir.string() + ": " + ec.message();
        return false;
    }
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // The reason is kept now, since close may overwrite errno.
    std::string why = ok ? "" : std::strerror(errno);
    // close stands first so that the descriptor is released even when writing failed; its own
    // failure counts too, as it can report a late write error.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        // An empty why means that close or rename failed, and errno still belongs to that call.
        error = "cannot write: " + (why.empty() ? std::string(std::strerror(errno)) : why);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk only once the folder is synced.
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool ResolveInside(const std::filesystem::path& root, const std::filesystem::path& file,
                   std::filesystem::path& resolved, std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::weakly_canonical(std::filesystem::absolute(root, ec), ec);
    if (ec) {
        error = "its folder " + root.string() + " cannot be resolved: " + ec.message();
        return false;
    }
    resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec) {
        error = "cannot be resolved: " + ec.message();
        return false;
    }
    // The comparison goes by whole path parts: seen from /game/assets, /game/assets2/x is
    // ../assets2/x and is refused, though the text begins alike. The root itself gives "." and
    // passes.
    std::filesystem::path rel = resolved.lexically_relative(base);
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") {
        error = "leads outside " + DisplayPath(root) + " (to " + resolved.string() + ")";
        return false;
    }
    return true;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    if (!NestingWithin(text, kMaxDataFileDepth)) {
        error = "lists and objects nest deeper than " + std::to_string(kMaxDataFileDepth) + " levels";
        return false;
    }
    try {
        // The parser throws for a number too large for a double, such as 1e999, as well as for bad
        // syntax; the handler takes both, and out keeps its old value.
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

// The names carry their article so that they fit straight after "got " in an error line.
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
