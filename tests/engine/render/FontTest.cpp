/*
 * Tests fonts from the bytes of a file up to laid out glyphs: measured widths, quads and their
 * atlas, UTF-8 decoding and the errors for files or sizes that cannot be used. Most tests compare
 * the font's answers with each other instead of with fixed pixel numbers, so they hold for
 * whichever default font is found.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace engine;

namespace {

// A missing font is recorded as a failure with its reason, but null is still returned, so each
// caller has to assert before using it.
std::shared_ptr<Font> DefaultFont() {
    std::string error;
    auto font = Font::Default(&error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

} // namespace

TEST(Fonts, WidthsComeFromTheFontsMetrics) {
    auto font = DefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->MeasureWidth("", 20), 0);
    EXPECT_GT(font->MeasureWidth("WWWW", 20), 2 * font->MeasureWidth("iiii", 20));
    // Without hinting, widths scale with the size.
    EXPECT_NEAR(font->MeasureWidth("Fly Now", 40), 2 * font->MeasureWidth("Fly Now", 20), 1e-3f);
    // The widest line counts; lines stack by the line height.
    const Vec2 two = font->MeasureText("ab\nabcdef", 20);
    EXPECT_FLOAT_EQ(two.x, font->MeasureWidth("abcdef", 20));
    EXPECT_NEAR(two.y, font->LineHeight(20) + font->Ascent(20) + font->Descent(20), 1e-4f);
    // Accented letters are real glyphs, not replacements.
    EXPECT_NE(font->MeasureWidth("ção", 20), font->MeasureWidth("???", 20));
}

TEST(Fonts, LaidOutGlyphsStayInsideTheMeasuredBox) {
    auto font = DefaultFont();
    ASSERT_NE(font, nullptr);
    std::vector<GlyphQuad> glyphs;
    const Texture* atlas = font->Layout("Rotor City 2000", 24, glyphs);
    ASSERT_NE(atlas, nullptr);
    EXPECT_GT(atlas->width(), 0);
    // The text has 15 characters, two of them spaces, which leaves 13 quads.
    EXPECT_EQ(glyphs.size(), 13u); // spaces draw nothing
    const float width = font->MeasureWidth("Rotor City 2000", 24);
    for (const GlyphQuad& g : glyphs) {
        // Positions are relative to the start of the baseline with y going up, so descenders lie
        // below zero. One pixel of slack allows for soft edges.
        EXPECT_GE(g.rect.x, -1);
        EXPECT_LE(g.rect.xMax(), width + 1);
        EXPECT_GE(g.rect.y, -font->Descent(24) - 1);
        EXPECT_LE(g.rect.yMax(), font->Ascent(24) + 1);
        EXPECT_GE(g.uv.x, 0);
        EXPECT_LE(g.uv.xMax(), 1);
    }
}

TEST(Fonts, Utf8DecodingReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    // A bad lead byte is replaced alone and decoding goes on with the next byte. In the last case
    // E2 wants a continuation byte but meets '(', which therefore survives, and the stray A1 is
    // replaced as well.
    const Case cases[] = {
        {"a\xC3\xA7\xC3\xA3o", {'a', 0xE7, 0xE3, 'o'}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},
        {"\xC3", {0xFFFD}},
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.text.size();) {
            // NextCodepoint moves i forward itself. It has to use up at least one byte even for
            // bad input, or this loop would not end.
            got.push_back(NextCodepoint(c.text, i));
        }
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST(Fonts, BadFilesSayWhichFile) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_EQ(Font::FromMemory({1, 2, 3, 4}, "junk.ttf", error), nullptr);
    EXPECT_NE(error.find("junk.ttf"), std::string::npos);
}

TEST(Fonts, GlyphsTooBigForTheLargestAtlasAreLeftOutWithAnError) {
    // DejaVu Sans with its em shrunk from 2048 to 16 units: every glyph comes out 128 times its size, far too
    // many pixels for any atlas.
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The lambdas below index without checks, so an absent or very short file has to stop the test
    // here.
    ASSERT_GT(bytes.size(), 12u);
    auto u16 = [&](size_t at) { return static_cast<size_t>(bytes[at] << 8 | bytes[at + 1]); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    size_t head = 0;
    // The table count is at byte 4 and the records of 16 bytes start at byte 12. Each has its tag
    // first and the table's offset 8 bytes in.
    for (size_t t = 0; t < u16(4); ++t) {
        const size_t record = 12 + 16 * t;
        if (std::string(bytes.begin() + static_cast<long>(record),
                        bytes.begin() + static_cast<long>(record) + 4) == "head") {
            head = u32(record + 8);
        }
    }
    ASSERT_NE(head, 0u) << "the font has a head table";
    bytes[head + 18] = 0; // unitsPerEm, big-endian
    bytes[head + 19] = 16;
    std::string error;
    auto font = Font::FromMemory(std::move(bytes), "giant.ttf", error);
    ASSERT_NE(font, nullptr) << error;

    LogCapture log;
    std::vector<GlyphQuad> quads;
    const Texture* atlas = font->Layout("AB", 6, quads);
    ASSERT_NE(atlas, nullptr);
    // The layout still returns an atlas, grown to its limit of 4096, and reports the missing
    // glyphs only through the log.
    EXPECT_EQ(atlas->width(), 4096);
    EXPECT_EQ(atlas->image().rgba.size(), 4096u * 4096u * 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "giant.ttf: the glyphs at 6 px do not fit"));
}
