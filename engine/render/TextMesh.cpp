/*
 * Turns a text component's fields into a mesh of glyph quads and a material showing the font's
 * atlas. BuiltMesh compares the fields with those of the last build and returns the cached mesh
 * when they match; otherwise it splits the text into lines, measures them, places the block by its
 * anchor and writes the quads. fontMaterial runs BuiltMesh first, so mesh, atlas and material stay
 * in step.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

// Glyphs are laid out at least this large so that world text stays sharp when seen close.
constexpr float kMinLayoutSize = 48;

} // namespace

ROTOR_REFLECT(TextMesh) {
    ROTOR_FIELD(text, "UTF-8 text; a line feed starts a new line");
    ROTOR_FIELD(font, "TrueType font resource; none draws DejaVu Sans");
    ROTOR_FIELD(fontSize, "em size in font pixels; 0 for the default of 13");
    ROTOR_FIELD(characterSize, "scale: a font pixel is 0.1 m times this");
    ROTOR_FIELD(lineSpacing, "multiplies the font's line height");
    ROTOR_FIELD(anchor, "which point of the text block is at the object's origin");
    ROTOR_FIELD(alignment, "how lines line up inside the block: Left, Center or Right");
    ROTOR_FIELD(color, "multiplies the glyphs");
}

TextMesh::Built TextMesh::Current() const {
    return {text, font.get(), fontSize, characterSize, lineSpacing, anchor, alignment, color};
}

const Mesh& TextMesh::BuiltMesh() {
    const Built now = Current();
    if (now == built_) {
        return mesh_;
    }
    // Recorded before the font is looked up, so a missing font is logged once and the mesh stays
    // empty until a field changes.
    built_ = now;
    std::shared_ptr<Font> f = font;
    if (!f) {
        std::string error;
        f = Font::Default(&error);
        if (!f) {
            Log::Error("render: text mesh on \"" + name() + "\" has no font: " + error);
            mesh_.Clear();
            return mesh_;
        }
    }
    const float px = static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize);
    const float layoutSize = std::max(px, kMinLayoutSize);
    // The scale undoes the enlarged layout: with fontSize 0 and characterSize 1, px is 13 and the
    // layout 48, so 48 layout pixels come out as 1.3 m.
    const float scale = characterSize * kMetresPerPixel * px / layoutSize; // metres per layout pixel

    // Lines, their widths and the block's size, in layout pixels.
    std::vector<std::string_view> lines;
    const std::string_view all(text);
    // Empty text still gives one empty line, so the line count below is at least 1; a line feed at
    // the end adds an empty line that counts towards the height.
    for (size_t start = 0;;) {
        const size_t end = all.find('\n', start);
        lines.push_back(
            all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    float blockWidth = 0;
    std::vector<float> widths;
    for (std::string_view line : lines) {
        widths.push_back(f->MeasureWidth(line, layoutSize));
        blockWidth = std::max(blockWidth, widths.back());
    }
    const float lineStep = f->LineHeight(layoutSize) * lineSpacing;
    const float ascent = f->Ascent(layoutSize);
    const float blockHeight =
        static_cast<float>(lines.size() - 1) * lineStep + ascent + f->Descent(layoutSize);

    // Relies on the enum listing three columns per row: MiddleRight is 5, so column is 1 and row
    // 0.5, which puts the block wholly left of the origin and half above it.
    const int a = static_cast<int>(anchor);
    const float column = static_cast<float>(a % 3) * 0.5f; // 0 left, 0.5 centre, 1 right
    const float row = static_cast<float>(a / 3) * 0.5f;    // 0 upper, 0.5 middle, 1 lower
    const float left = -blockWidth * column;
    const float top = blockHeight * row;

    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tris;
    std::vector<GlyphQuad> glyphs;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float shift = (blockWidth - widths[i]) * static_cast<float>(alignment) * 0.5f;
        const float baseline = top - ascent - static_cast<float>(i) * lineStep;
        glyphs.clear();
        f->Layout(lines[i], layoutSize, glyphs);
        for (const GlyphQuad& g : glyphs) {
            const auto base = static_cast<uint32_t>(v.size());
            const float x0 = (left + shift + g.rect.x) * scale;
            const float x1 = (left + shift + g.rect.xMax()) * scale;
            const float y0 = (baseline + g.rect.y) * scale;
            const float y1 = (baseline + g.rect.yMax()) * scale;
            v.insert(v.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
            uv.insert(
                uv.end(),
                {{g.uv.x, g.uv.y}, {g.uv.x, g.uv.yMax()}, {g.uv.xMax(), g.uv.yMax()}, {g.uv.xMax(), g.uv.y}});
            // Both triangles wind clockwise for a viewer looking along +z, the side the normals
            // face. They share the edge between corners 1 and 3.
            tris.insert(tris.end(), {base, base + 1, base + 3, base + 1, base + 2, base + 3});
        }
    }
    atlas_ = f->Atlas(layoutSize);
    const size_t n = v.size();
    mesh_.name = "text " + name();
    mesh_.SetVertices(std::move(v));
    mesh_.SetNormals(std::vector<Vec3>(n, Vec3::Back()));
    mesh_.SetColors(std::vector<Color>(n, color));
    mesh_.SetUV(std::move(uv));
    mesh_.SetTriangles(std::move(tris));
    // A material handed out earlier is kept and pointed at the atlas of this build, since another
    // font or size may have changed it.
    if (material_) {
        material_->mainTexture = atlas_;
    }
    return mesh_;
}

const std::shared_ptr<Material>& TextMesh::fontMaterial() {
    // Brings atlas_ up to date before a new material copies it; later rebuilds update that same
    // material.
    BuiltMesh();
    if (!material_) {
        material_ = std::make_shared<Material>("Transparent");
        material_->name = "Font Material";
        material_->mainTexture = atlas_;
    }
    return material_;
}

} // namespace engine
