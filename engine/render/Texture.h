#pragma once
// RGBA8 textures. Pixels live on the CPU as an Image; a backend uploads them once and again only after a
// change.

#include "engine/core/Asset.h"
#include "engine/render/Image.h"
#include "engine/render/RenderResource.h"

#include <memory>
#include <string>

namespace engine {

// How texels are filtered when drawn.
enum class FilterMode { Point, Bilinear, Trilinear };
// What texture coordinates outside 0..1 read.
enum class WrapMode { Repeat, Clamp };

class Texture : public RenderResource, public Asset {
public:
    std::string name; // for logs and inspection

    // An empty texture (draws white).
    Texture() = default;
    // A texture of the given size in pixels filled with one colour.
    Texture(int width, int height, Color fill = Color::White());
    // Takes over an image's pixels.
    explicit Texture(Image image);

    // Loads an image file; null with a message naming the file when it cannot be read or decoded.
    static std::shared_ptr<Texture> FromFile(const std::string& path, std::string& error);

    int width() const { return image_.width; }   // pixels
    int height() const { return image_.height; } // pixels
    // The pixels, bottom row first.
    const Image& image() const { return image_; }

    // How texels are filtered.
    FilterMode filterMode() const { return filter_; }
    // Changes filtering (uploaded again).
    void SetFilterMode(FilterMode mode);
    // What coordinates outside 0..1 read.
    WrapMode wrapMode() const { return wrap_; }
    // Changes wrapping (uploaded again).
    void SetWrapMode(WrapMode mode);

    // Replaces size and pixels with decoded image bytes (PNG, JPEG...); bad bytes leave the texture as it was
    // and return false with the reason.
    bool LoadImage(const uint8_t* data, size_t size, std::string& error);
    // Replaces size and pixels with an image.
    void SetImage(Image image);
    // New size in pixels; the content becomes the fill colour.
    void Resize(int width, int height, Color fill = Color::White());
    // Colour at column x, row y from the bottom; transparent outside.
    Color GetPixel(int x, int y) const { return image_.GetPixel(x, y); }
    // Writes one pixel (column x, row y from the bottom); out of range does nothing.
    void SetPixel(int x, int y, Color c);

private:
    Image image_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
};

} // namespace engine
