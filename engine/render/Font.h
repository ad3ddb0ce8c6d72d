#pragma once
// TrueType fonts for UI labels and 3D text: metrics read from the font file, glyphs baked into an atlas
// texture per pixel size on first use. Sizes are em sizes in pixels; text is UTF-8, with '\n' starting a new
// line.

#include "engine/core/Asset.h"
#include "engine/math/MathUtil.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One glyph placed by a text layout.
struct GlyphQuad {
    Rect rect; // pixels, y up, relative to the layout origin
    Rect uv;   // area of the atlas
};

class Font : public Asset {
public:
    // Frees the font data and atlases.
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a .ttf file; null with a message naming the file when it cannot be read or parsed.
    static std::shared_ptr<Font> Load(const std::string& path, std::string& error);
    // Parses font bytes; name is used in messages.
    static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> bytes, std::string name, std::string& error);
    // DejaVu Sans from the system fonts, loaded once; null (with the reason in error) when it is missing.
    static std::shared_ptr<Font> Default(std::string* error = nullptr);

    // File or name the font was made from.
    const std::string& name() const { return name_; }
    // Height above the baseline of the tallest glyphs, pixels.
    float Ascent(float size) const;
    // Depth below the baseline, positive pixels.
    float Descent(float size) const;
    // Distance between baselines of consecutive lines, pixels.
    float LineHeight(float size) const;
    // Width of the widest line of text, pixels, with kerning.
    float MeasureWidth(std::string_view text, float size) const;
    // Width of the widest line and height of all lines, pixels.
    Vec2 MeasureText(std::string_view text, float size) const;

    // Glyphs of a text whose first baseline starts at the origin; later lines go down by LineHeight. Returns
    // the atlas the uvs refer to.
    const Texture* Layout(std::string_view text, float size, std::vector<GlyphQuad>& out);
    // UI quads for a text with its first baseline starting at origin (pixels from the bottom-left).
    void AppendUiText(std::string_view text, float size, Vec2 origin, Color color, std::vector<UiQuad>& out,
                      const Rect* clip = nullptr);
    // The atlas texture for a size (baked on first use).
    std::shared_ptr<Texture> Atlas(float size);

private:
    struct Impl;
    struct Baked;
    explicit Font(std::unique_ptr<Impl> impl, std::string name);
    Baked& BakedFor(float size);

    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::map<int, std::unique_ptr<Baked>> baked_;
};

// Decodes the next UTF-8 code point at text[i] and moves i past it; malformed bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);

} // namespace engine
