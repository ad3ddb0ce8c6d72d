#pragma once
// Text drawn in the world: a flat mesh of glyph quads in the object's xy plane, readable from a camera
// looking along +z, drawn by the object's MeshRenderer. Glyph shapes and widths come from a TrueType font, so
// the renderer's bounds are the text's real drawn size.

#include "engine/core/Component.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace engine {

// Which point of the text block sits at the object's origin.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// How lines of different widths line up inside the block.
enum class TextAlignment { Left, Center, Right };

} // namespace engine

ROTOR_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                 "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
ROTOR_ENUM_NAMES(engine::TextAlignment, "Left", "Center", "Right")

namespace engine {

class TextMesh : public Component {
    ROTOR_COMPONENT(TextMesh, Component)
public:
    // One font pixel is this many metres at characterSize 1.
    static constexpr float kMetresPerPixel = 0.1f;
    // Font size used when fontSize is 0, pixels.
    static constexpr int kDefaultFontSize = 13;

    std::string text;                              // UTF-8; '\n' starts a new line
    std::shared_ptr<Font> font;                    // null draws DejaVu Sans
    int fontSize = 0;                              // em size in font pixels; 0 for the default of 13
    float characterSize = 1;                       // scale: a font pixel is 0.1 m times this
    float lineSpacing = 1;                         // multiplies the font's line height
    TextAnchor anchor = TextAnchor::UpperLeft;     // which point of the block is at the origin
    TextAlignment alignment = TextAlignment::Left; // how lines line up inside the block
    Color color = Color::White();                  // multiplies the glyphs

    // The glyph mesh for the current fields, rebuilt when any of them changed since the last call.
    const Mesh& BuiltMesh();
    // The alpha-blended material showing the font's atlas, used when the renderer has no textured material.
    const std::shared_ptr<Material>& fontMaterial();

private:
    struct Built {
        std::string text;
        const Font* font = nullptr;
        int fontSize = -1;
        float characterSize = 0;
        float lineSpacing = 0;
        TextAnchor anchor = TextAnchor::UpperLeft;
        TextAlignment alignment = TextAlignment::Left;
        Color color;
        bool operator==(const Built&) const = default;
    };
    Built Current() const;

    Mesh mesh_;
    Built built_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Texture> atlas_;
};

} // namespace engine
