/*
 * Counts code points to measure fallback text, and turns a font's glyph layout into UI quads.
 */
#include "engine/ui/UiText.h"

namespace engine {

float UiFallbackText::MeasureWidth(std::string_view line, float size) {
    int count = 0;
    // NextCodepoint moves i past each character; three characters at size 20 measure 30.
    for (size_t i = 0; i < line.size();) {
        NextCodepoint(line, i);
        ++count;
    }
    return 0.5f * size * static_cast<float>(count);
}

void UiFontText::AppendLine(std::string_view line, float size, Color color, std::vector<UiQuad>& out) {
    glyphs_.clear();
    const Texture* atlas = font_->Layout(line, size, glyphs_);
    for (const GlyphQuad& g : glyphs_) {
        out.push_back(UiQuad::FromRect(g.rect, color, atlas, g.uv));
    }
}

} // namespace engine
