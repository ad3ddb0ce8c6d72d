/*
 * Builds, reads and converts pixel grids held as four bytes a pixel. LoadImageFile reads a whole
 * file and hands the bytes to DecodeImage, which turns the rows over; WritePng turns them back, so
 * a picture keeps its orientation through a save and a load. Colours go in and out as floats and
 * are stored as bytes.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {
namespace {

// Clamping first keeps the rounded value within a byte: 0.5 becomes 127.5 and rounds to 128, and
// 1.7 gives 255.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

} // namespace

// Negative sizes become 0. The pixel count uses the clamped members, not the parameters, which
// works because width and height are declared before rgba.
Image::Image(int width_, int height_, Color fill)
    : width(std::max(width_, 0)), height(std::max(height_, 0)),
      rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::memcpy(&rgba[i], px, 4);
    }
}

Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Color::Clear();
    }
    // Rows lie end to end: in an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

bool WhiteOpacities(const Image& image, std::vector<uint8_t>& out) {
    out.clear();
    const size_t texels = image.rgba.size() / 4;
    for (size_t i = 0; i < texels; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        // The AND is 255 only when all three channels are 255, since a lower value lacks at least
        // one bit. An image without pixels never gets here and counts as white.
        if ((p[0] & p[1] & p[2]) != 255) {
            out.clear();
            return false;
        }
        out.push_back(p[3]);
    }
    return true;
}

bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string& error) {
    if (data == nullptr || size == 0) {
        error = "no image bytes";
        return false;
    }
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "image bytes too large (" + std::to_string(size) + ")";
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used further.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        error = std::string("cannot decode image: ") + (reason != nullptr ? reason : "unknown format");
        return false;
    }
    // out is first touched here, so a failed decode leaves the caller's image as it was.
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Decoders hand rows top first; storing them in reverse keeps (0, 0) at the bottom-left.
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int row = 0; row < h; ++row) {
        // With h = 3, decoded row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        std::memcpy(&out.rgba[static_cast<size_t>(h - 1 - row) * stride],
                    pixels + static_cast<size_t>(row) * stride, stride);
    }
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFile(const std::string& path, Image& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open image file '" + path + "'";
        return false;
    }
    // The extra parentheses stop this from being parsed as a function declaration. An empty file
    // yields no bytes, which DecodeImage rejects.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!DecodeImage(bytes.data(), bytes.size(), out, error)) {
        error = "image file '" + path + "': " + error;
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Image& image, std::string& error) {
    // The row copies below rely on rgba holding exactly width * height * 4 bytes.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "cannot write '" + path + "': the image is empty or its size does not match its pixels";
        return false;
    }
    // PNG rows run top first.
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> topFirst(image.rgba.size());
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(&topFirst[static_cast<size_t>(image.height - 1 - row) * stride],
                    &image.rgba[static_cast<size_t>(row) * stride], stride);
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, topFirst.data(),
                       static_cast<int>(stride)) == 0) {
        error = "cannot write PNG file '" + path + "'";
        return false;
    }
    return true;
}

} // namespace engine
