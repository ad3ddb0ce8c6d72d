#pragma once
// Sprite atlases: one image holding many named pictures, described by a resource file ("UI/Menu" is
// assets/Resources/UI/Menu.atlas.json, read through Resources like any asset):
//
//   {
//     "texture": "UI/MenuAtlas",           // the atlas image, a resource path
//     "sprites": [
//       {"name": "Mission_Cell_Dark",
//        "rect": [0, 0, 256, 64],          // x, y, width, height in pixels from the image's bottom-left
//        corner "border": [12, 12, 12, 12],       // optional: left, bottom, right, top pixels kept by sliced
//        drawing "pivot": [128, 32]}               // optional: pixels from the rect's bottom-left; the
//        centre if absent
//     ]
//   }

#include "engine/core/Asset.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One named picture inside an atlas.
struct Sprite {
    std::string name; // as widgets name it
    Rect rect;        // area of the atlas image, pixels from its bottom-left
    Vec4 border;      // left, bottom, right, top edges kept unstretched by sliced drawing, pixels
    Vec2 pivot;       // the sprite's own reference point, pixels from the rect's bottom-left
};

class SpriteAtlas : public Asset {
public:
    // Finds the atlas image by its resource path; null when there is none.
    using TextureLookup = std::function<std::shared_ptr<Texture>(const std::string& path)>;

    std::shared_ptr<Texture> texture; // the atlas image

    // Decodes an atlas description; name (the file) starts every error. Each bad entry adds one line to
    // errors and is skipped; null when the text is not an atlas at all.
    static std::shared_ptr<SpriteAtlas> Parse(const std::string& json, const std::string& name,
                                              const TextureLookup& lookup, std::vector<std::string>& errors);

    // The sprite of that name, or null.
    const Sprite* Find(const std::string& name) const;
    // Adds or replaces a sprite.
    void Add(Sprite sprite);
    // The sprite's area as texture coordinates (0..1 of the image).
    Rect UvOf(const Sprite& sprite) const;
    // Number of sprites.
    size_t spriteCount() const { return sprites_.size(); }
    // Every sprite by name.
    const std::unordered_map<std::string, Sprite>& sprites() const { return sprites_; }

private:
    std::unordered_map<std::string, Sprite> sprites_;
};

} // namespace engine
