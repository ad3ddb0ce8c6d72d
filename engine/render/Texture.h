#pragma once
// RGBA8 textures. Pixels live on the CPU as an Image; a backend uploads them once and again only after a
// change.

#include "engine/core/Asset.h"
#include "engine/render/Image.h"
#include "engine/render/RenderResource.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// How texels are filtered when drawn.
enum class FilterMode { Point, Bilinear, Trilinear };
// What texture coordinates outside 0..1 read.
enum class WrapMode { Repeat, Clamp };
// Builds a texture's pixels again (reads its file again, bakes a font atlas again).
using ImageSource = std::function<Image()>;

class Texture : public RenderResource, public Asset {
public:
    std::string name; // for logs and inspection

    // An empty texture (draws white).
    Texture() = default;
    // A texture of the given size in pixels filled with one colour.
    Texture(int width, int height, Color fill = Color::White());
    // Takes over an image's pixels.
    explicit Texture(Image image);

    // Loads an image file; null with a message naming the file when it cannot be read or decoded. The pixels
    // are decoded again from the file when first asked for, so an undrawn texture holds only its size.
    static std::shared_ptr<Texture> FromFile(const std::string& path, std::string& error);

    int width() const { return image_.width; }   // pixels
    int height() const { return image_.height; } // pixels
    // The pixels, bottom row first; pixels freed by ReleaseCpuCopy are built again from the source first.
    const Image& image() const;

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
    Color GetPixel(int x, int y) const { return image().GetPixel(x, y); }
    // Writes one pixel (column x, row y from the bottom); out of range does nothing.
    void SetPixel(int x, int y, Color c);

    // Gives the texture a way to build its current pixels again, so that they may be freed while a backend
    // holds its own copy. Setting an image or a pixel forgets the source: the pixels are then the only copy.
    void SetSource(ImageSource source);
    // Whether the pixels can be built again.
    bool hasSource() const { return static_cast<bool>(source_); }
    // Frees the pixels of a texture with a source, keeping its size, filtering and version; nothing for one
    // without. It draws the same from a backend's copy, and image() builds the pixels again when asked.
    void ReleaseCpuCopy() const;
    // True while the pixels are freed.
    bool released() const { return released_; }

private:
    mutable Image image_; // the pixels; only the size while released
    mutable bool released_ = false;
    ImageSource source_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
};

} // namespace engine
