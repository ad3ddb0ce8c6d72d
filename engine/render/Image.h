#pragma once
// 8-bit RGBA pixel grids, rows stored bottom row first so that (0, 0) is the bottom-left pixel, as screen
// points and texture coordinates count. Decoding and PNG writing go through stb_image.

#include "engine/math/MathUtil.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;             // pixels
    int height = 0;            // pixels
    std::vector<uint8_t> rgba; // width * height * 4 bytes, bottom row first

    // An empty image.
    Image() = default;
    // Filled with one colour.
    Image(int width_, int height_, Color fill = Color::Clear());

    // True without pixels.
    bool empty() const { return width <= 0 || height <= 0; }
    // Pixel at column x, row y counted from the bottom; out of range reads transparent black.
    Color GetPixel(int x, int y) const;
    // Writes one pixel; out of range does nothing.
    void SetPixel(int x, int y, Color c);
};

// The opacities of an image whose every pixel is white (a font atlas, a white icon), one byte a pixel in the
// same order; false, with out empty, when any pixel has colour.
bool WhiteOpacities(const Image& image, std::vector<uint8_t>& out);

// Decodes PNG, JPEG, TGA or BMP bytes; on failure returns false and describes why in error.
bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string& error);
// Reads and decodes an image file; the error names the file.
bool LoadImageFile(const std::string& path, Image& out, std::string& error);
// Writes a PNG file; the error names the file.
bool WritePng(const std::string& path, const Image& image, std::string& error);

} // namespace engine
