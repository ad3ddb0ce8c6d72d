/*
 * Measures and draws text line by line through the UI system's text engine. ForEachLine is shared
 * by both, so they agree on where lines break. Measuring works at the font size in UI units,
 * whereas drawing lays glyphs out in screen pixels and divides the results by the screen scale
 * before adding the quads.
 */
#include "engine/ui/UiLabel.h"

#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <string_view>

namespace engine {

ROTOR_REFLECT(UiLabel) {
    ROTOR_FIELD(text, "shown text, UTF-8; a line feed starts a new line");
    ROTOR_FIELD(fontSize, "em size, UI units");
    ROTOR_FIELD(alignment, "where the lines sit in the rectangle (UpperLeft ... LowerRight)");
}

namespace {

template <class Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
    size_t start = 0;
    int index = 0;
    while (true) {
        size_t end = text.find('\n', start);
        // An empty text still yields one empty line, and a trailing line feed yields a last empty
        // one, so the number of calls is the line feeds plus one, as Emit counts them.
        fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), index++);
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

} // namespace

Vec2 UiLabel::MeasureText(UiSystem& system) const {
    UiTextEngine& te = system.textEngine();
    float width = 0;
    int lines = 0;
    ForEachLine(text, [&](std::string_view line, int) {
        width = std::max(width, te.MeasureWidth(line, fontSize));
        ++lines;
    });
    return {width, static_cast<float>(lines) * te.LineHeight(fontSize)};
}

bool UiLabel::PreferredSize(UiSystem& system, Vec2& size) const {
    size = MeasureText(system);
    return true;
}

void UiLabel::Emit(UiDrawContext& ctx) const {
    if (text.empty() || fontSize <= 0) {
        return;
    }
    // Glyphs are laid out at the size they appear on screen, then mapped back into the label's space so that
    // rotation and scale apply to them like to any quad.
    float pixelsPerUnit = ctx.rect.toScreen().ScaleX();
    // The scale is a divisor below, so a label squashed flat must stop here.
    if (pixelsPerUnit <= 0) {
        return;
    }
    UiTextEngine& te = ctx.system.textEngine();
    // A font size of 20 at 1.5 pixels per unit is laid out at 30 pixels.
    float sizePx = fontSize * pixelsPerUnit;
    float lineHeight = te.LineHeight(sizePx) / pixelsPerUnit;
    int lineCount = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const Rect& r = ctx.rect.localRect();
    Vec2 align = AlignmentFraction(alignment);
    float blockHeight = lineHeight * static_cast<float>(lineCount);
    // The top edge of the block, with y running up. Two 20-unit lines in a 100-unit rectangle at y
    // 0 start at 100 for the top, 70 for the middle and 40 for the bottom.
    float top = r.y + blockHeight + (r.height - blockHeight) * align.y;
    float ascent = te.Ascent(sizePx) / pixelsPerUnit;
    std::vector<UiQuad> glyphs;
    ForEachLine(text, [&](std::string_view line, int index) {
        float width = te.MeasureWidth(line, sizePx) / pixelsPerUnit;
        // Each line is aligned by its own width, and its origin is the baseline, one ascent below
        // the line's top.
        Vec2 origin{r.x + (r.width - width) * align.x, top - ascent - lineHeight * static_cast<float>(index)};
        // The buffer is reused across lines; without clearing it, earlier glyphs would be drawn
        // again at this line's origin.
        glyphs.clear();
        te.AppendLine(line, sizePx, ctx.color, glyphs);
        for (const UiQuad& g : glyphs) {
            Vec2 local[4];
            for (int i = 0; i < 4; ++i) {
                local[i] = origin + g.corners[i] / pixelsPerUnit;
            }
            ctx.AddQuad(local, g.texture, g.uv);
        }
    });
}

} // namespace engine
