#pragma once
// Screenshots taken with F12: where they go and how they are named.

#include "engine/render/Image.h"

#include <string>

namespace engine {

// The user's pictures folder plus "rotorcity": $XDG_PICTURES_DIR, else the pictures folder named in the
// user's user-dirs.dirs, else ~/Pictures. Empty when neither that nor a home folder is known.
std::string PicturesFolder();

// Writes the image as a new PNG in the pictures folder, or in fallbackFolder (the game's data folder) when
// the pictures folder cannot be made. Files are named rotorcity-YYYYMMDD-HHMMSS.png (with -2, -3... when
// taken within the same second). On success path is the file written; otherwise error says why.
bool SaveScreenshot(const Image& image, const std::string& fallbackFolder, std::string& path,
                    std::string& error);

} // namespace engine
