/*
 * Picks a folder for a screenshot, creates it, and writes the image there under a time-stamped
 * name that is not yet taken. SaveScreenshot drives the work: PicturesFolder resolves the
 * preferred place from the environment and the user-dirs file, MakeFolder tests a place by
 * creating it, and the caller's fallback folder is tried only when that fails. Nothing is kept
 * between calls, so the environment and the file are read again for each screenshot.
 */
#include "engine/platform/Screenshot.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// XDG_PICTURES_DIR from user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/Pictures" (only $HOME is expanded).
std::string UserDirsPictures(const std::string& home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) {
        config = home + "/.config";
    }
    if (config.empty()) {
        return "";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        // The size test rejects a line that is only the key, whose last character is the key's own
        // opening quote and not a closing one.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            // 5 is the length of "$HOME": with home /home/a, "$HOME/Pictures" becomes
            // /home/a/Pictures.
            value = home + value.substr(5);
        }
        // The first well-formed line decides. A path that is not absolute counts as unset, which
        // sends PicturesFolder on to ~/Pictures.
        return value.empty() || value.front() != '/' ? "" : value;
    }
    return "";
}

bool MakeFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // whether the folder is there afterwards.
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

} // namespace

std::string PicturesFolder() {
    const std::string home = Env("HOME");
    std::string pictures = Env("XDG_PICTURES_DIR");
    if (pictures.empty()) {
        pictures = UserDirsPictures(home);
    }
    if (pictures.empty() && !home.empty()) {
        pictures = home + "/Pictures";
    }
    return pictures.empty() ? "" : pictures + "/rotorcity";
}

bool SaveScreenshot(const Image& image, const std::string& fallbackFolder, std::string& path,
                    std::string& error) {
    if (image.empty()) {
        error = "the screenshot has no pixels";
        return false;
    }
    std::string folder = PicturesFolder();
    if (!MakeFolder(folder)) {
        folder = fallbackFolder;
        if (!MakeFolder(folder)) {
            error = "neither the pictures folder \"" + PicturesFolder() + "\" nor the data folder \"" +
                    fallbackFolder + "\" can be made";
            return false;
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = folder + "/rotorcity-" + stamp;
    path = stem + ".png";
    std::error_code ec;
    // If the plain name is taken, the next tries are stem-2.png, stem-3.png and so on. An error
    // inside exists yields false, which ends the loop and leaves WritePng to report the trouble.
    for (int n = 2; std::filesystem::exists(path, ec); ++n) {
        path = stem + "-" + std::to_string(n) + ".png";
    }
    return WritePng(path, image, error);
}

} // namespace engine
