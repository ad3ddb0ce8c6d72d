#pragma once
// How labels measure and draw text. The UI system uses the TrueType engine on the default font when it loads
// and the fixed-width fallback otherwise; tests install the fallback to get metrics that do not depend on a
// font file. Sizes are em sizes in pixels; lines are single lines (no '\n').

#include "engine/render/Font.h"
#include "engine/render/RenderFrame.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class UiTextEngine {
public:
    virtual ~UiTextEngine() = default;
    // Width of one line, pixels.
    virtual float MeasureWidth(std::string_view line, float size) = 0;
    // Distance between baselines, pixels.
    virtual float LineHeight(float size) = 0;
    // Height above the baseline of the tallest glyphs, pixels.
    virtual float Ascent(float size) = 0;
    // Appends the glyph quads of one line whose baseline starts at the origin (pixels, y up).
    virtual void AppendLine(std::string_view line, float size, Color color, std::vector<UiQuad>& out) = 0;
};

// Every character (UTF-8 code point) is half the size wide, lines are 1.2 sizes apart; it draws nothing.
class UiFallbackText final : public UiTextEngine {
public:
    // Half the size per character, 1.2 sizes between lines, 0.8 sizes above the baseline; no glyphs.
    float MeasureWidth(std::string_view line, float size) override;
    float LineHeight(float size) override { return 1.2f * size; }
    float Ascent(float size) override { return 0.8f * size; }
    void AppendLine(std::string_view, float, Color, std::vector<UiQuad>&) override {}
};

// Text drawn with a TrueType font through the renderer's glyph atlases.
class UiFontText final : public UiTextEngine {
public:
    // Measures and draws with the font.
    explicit UiFontText(std::shared_ptr<Font> font) : font_(std::move(font)) {}
    float MeasureWidth(std::string_view line, float size) override { return font_->MeasureWidth(line, size); }
    float LineHeight(float size) override { return font_->LineHeight(size); }
    float Ascent(float size) override { return font_->Ascent(size); }
    void AppendLine(std::string_view line, float size, Color color, std::vector<UiQuad>& out) override;

private:
    std::shared_ptr<Font> font_;
    std::vector<GlyphQuad> glyphs_; // reused between calls
};

} // namespace engine
