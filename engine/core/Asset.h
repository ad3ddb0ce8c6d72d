#pragma once
// Base of loadable resources (textures, clips, meshes, text): shared by every user, named by their path.

#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    std::string path; // resource path without extension, as data files name it
};

} // namespace engine
