/*
 * Turns UTF-8 text into textured quads using stb_truetype. A font keeps its file bytes and parsed
 * metrics; the first use of a pixel size packs the glyphs of kRanges into an atlas, which BakedFor
 * caches by that size. Layout then walks the text with a pen, adding kerning and advances, and
 * emits one quad for each visible glyph, while MeasureText takes the same steps without an atlas.
 * Measuring and drawing agree only as long as both loops treat newlines, carriage returns and
 * kerning alike.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stb_truetype.h>
#include <unordered_map>

namespace engine {
namespace {

constexpr char kDefaultFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t kReplacement = 0xFFFD;
// Baked sizes are whole pixels in this range; larger text scales the biggest atlas up.
constexpr int kMinBakedSize = 6;
constexpr int kMaxBakedSize = 128;
// Edge of the largest glyph atlas, pixels.
constexpr int kMaxAtlasSize = 4096;

// Code point ranges baked into every atlas: ASCII, Latin-1 (the game's Portuguese texts), typographic
// punctuation and the euro sign.
struct CodeRange {
    uint32_t first;
    int count;
};
// The counts include the first code point, so the ranges are 32 to 126, 160 to 255, 0x2013 to
// 0x2026 and 0x20AC alone. The first one must keep '?', which Layout falls back on without a
// further check.
constexpr CodeRange kRanges[] = {{32, 95}, {160, 96}, {0x2013, 20}, {0x20AC, 1}};

constexpr int kRangeCount = static_cast<int>(std::size(kRanges));

// Packs every glyph of kRanges at px pixels into a dim x dim coverage map (top row first) and their places
// into packed, one list per range; false when they do not all fit (those that fitted are packed). The same
// font, size and dim always pack the same.
bool PackGlyphs(const std::vector<uint8_t>& font, int px, int dim, std::vector<uint8_t>& alpha,
                std::vector<std::vector<stbtt_packedchar>>& packed) {
    // Cleared on each call, because BakedFor passes the same buffer again after an attempt that
    // did not fit.
    alpha.assign(static_cast<size_t>(dim) * static_cast<size_t>(dim), 0);
    packed.resize(kRangeCount);
    for (int r = 0; r < kRangeCount; ++r) {
        // Zeroed entries have an empty box, so a glyph that finds no room is later skipped by
        // Layout.
        packed[static_cast<size_t>(r)].assign(static_cast<size_t>(kRanges[r].count), stbtt_packedchar{});
    }
    stbtt_pack_context pc;
    // The stride of 0 means tightly packed rows, and the 1 leaves a pixel between glyphs so that
    // linear filtering does not pick up a neighbour.
    if (stbtt_PackBegin(&pc, alpha.data(), dim, dim, 0, 1, nullptr) == 0) {
        return false;
    }
    stbtt_pack_range ranges[kRangeCount];
    for (int r = 0; r < kRangeCount; ++r) {
        ranges[r] = {};
        // STBTT_POINT_SIZE makes px the em size, the same measure Impl::Scale uses. A plain number
        // would mean the height from ascent to descent, and glyphs would no longer match their
        // advances.
        ranges[r].font_size = STBTT_POINT_SIZE(static_cast<float>(px));
        ranges[r].first_unicode_codepoint_in_range = static_cast<int>(kRanges[r].first);
        ranges[r].num_chars = kRanges[r].count;
        // The packer writes straight into these lists, so packed must not be resized until it has
        // finished.
        ranges[r].chardata_for_range = packed[static_cast<size_t>(r)].data();
    }
    const int ok = stbtt_PackFontRanges(&pc, font.data(), 0, ranges, kRangeCount);
    stbtt_PackEnd(&pc);
    return ok != 0;
}

// White texels whose opacity is the glyph coverage (dim x dim bytes, top row first), bottom row first.
Image AtlasImage(const std::vector<uint8_t>& alpha, int dim) {
    Image image(dim, dim, Color::Clear());
    for (int y = 0; y < dim; ++y) {
        for (int x = 0; x < dim; ++x) {
            // Turns the rows over: with dim 128, coverage row 0 lands in image row 127.
            uint8_t* p = &image.rgba[(static_cast<size_t>(dim - 1 - y) * static_cast<size_t>(dim) +
                                      static_cast<size_t>(x)) *
                                     4];
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha[static_cast<size_t>(y) * static_cast<size_t>(dim) + static_cast<size_t>(x)];
        }
    }
    return image;
}

} // namespace

// The lead byte tells how many continuation bytes follow, and each of them adds six bits. For C3
// A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9. The caller must pass i below the text's
// size; each call moves i by at least one byte, so loops over a text end.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut short by the end of the text uses up what is left and gives a single
    // replacement character.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Stops on the byte that broke the sequence, so that it is decoded by itself next: E2
            // 41 gives the replacement character and then 'A'.
            i += static_cast<size_t>(k);
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

struct Font::Impl {
    // The font file, shared with the atlases' sources, which pack the glyphs again from it.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    // Points into bytes rather than copying them, so the two must live equally long.
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    std::unordered_map<uint32_t, int> glyphs; // code point to glyph index, cached

    float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }

    // Glyph index for a code point; characters the font lacks show as '?'.
    int Glyph(uint32_t cp) {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) {
            return it->second;
        }
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Index 0 is the font's missing glyph. The test on '?' ends the recursion when the font
        // lacks that one too.
        if (g == 0 && cp != '?') {
            g = Glyph('?');
        }
        glyphs.emplace(cp, g);
        return g;
    }
};

// The glyphs of one whole-pixel size: size is what was really baked, which may differ from the
// size a caller asks for, and chars gives each code point's place in the atlas.
struct Font::Baked {
    int size = 0;
    std::shared_ptr<Texture> atlas = std::make_shared<Texture>();
    std::unordered_map<uint32_t, stbtt_packedchar> chars;
};

Font::Font(std::unique_ptr<Impl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}

// Defined here because the unique_ptr members can only be destroyed where Impl and Baked are
// complete types.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open font file '" + path + "'";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(bytes), path, error);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> bytes, std::string name, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    const uint8_t* data = impl->bytes->data();
    // Empty input is turned away before stb_truetype reads from it. Index 0 picks the first font
    // when the data is a collection.
    const int offset = impl->bytes->empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || stbtt_InitFont(&impl->info, data, offset) == 0) {
        error = "font '" + name + "' is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    return std::shared_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

std::shared_ptr<Font> Font::Default(std::string* error) {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    static std::string loadError;
    // A failed load is not tried again; its message is kept so that later callers get the same
    // reason.
    std::call_once(once, [] { font = Load(kDefaultFontPath, loadError); });
    if (!font && error != nullptr) {
        *error = loadError;
    }
    return font;
}

float Font::Ascent(float size) const {
    return static_cast<float>(impl_->ascent) * impl_->Scale(size);
}

float Font::Descent(float size) const {
    // Font files give the descent as a negative number below the baseline, hence the sign change.
    return static_cast<float>(-impl_->descent) * impl_->Scale(size);
}

float Font::LineHeight(float size) const {
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(size);
}

float Font::MeasureWidth(std::string_view text, float size) const {
    return MeasureText(text, size).x;
}

// Adds up unrounded advances and kerning for each line and keeps the widest. The height is one
// LineHeight for each further line plus a single ascent and descent: with a line height of 19,
// ascent 15 and descent 4, two lines measure 19 + 15 + 4 = 38. Empty text still counts as one
// line.
Vec2 Font::MeasureText(std::string_view text, float size) const {
    const float scale = impl_->Scale(size);
    float widest = 0;
    float line = 0;
    int lines = 1;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            // Zero stands for no glyph before this one, so kerning does not reach across a line
            // break.
            previous = 0;
            ++lines;
            continue;
        }
        if (cp == '\r') {
            continue;
        }
        const int g = impl_->Glyph(cp);
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, g, &advance, &bearing);
        const int kern = previous != 0 ? stbtt_GetGlyphKernAdvance(&impl_->info, previous, g) : 0;
        line += static_cast<float>(advance + kern) * scale;
        previous = g;
    }
    // The last line has no newline to close it, so it is compared here.
    widest = std::max(widest, line);
    const float height = static_cast<float>(lines - 1) * LineHeight(size) + Ascent(size) + Descent(size);
    return {widest, height};
}

Font::Baked& Font::BakedFor(float size) {
    // Nearby sizes share an atlas: 15.6 and 16.2 both bake at 16, while 200 is held to 128 and
    // scaled up by Layout.
    const int px = std::clamp(static_cast<int>(std::lround(size)), kMinBakedSize, kMaxBakedSize);
    auto it = baked_.find(px);
    if (it != baked_.end()) {
        return *it->second;
    }
    auto baked = std::make_unique<Baked>();
    baked->size = px;
    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<uint8_t> alpha;
    int dim = 128;
    // Doubles the edge from 128 up to 4096 and keeps the first that holds all glyphs. The last
    // attempt's coverage and places stay in alpha and packed, and the code below uses them.
    for (; dim <= kMaxAtlasSize; dim *= 2) {
        if (PackGlyphs(*impl_->bytes, px, dim, alpha, packed)) {
            break;
        }
    }
    if (dim > kMaxAtlasSize) {
        // A font whose glyphs are huge for their em (bad metrics) keeps the glyphs that fitted the largest
        // atlas; the others draw as nothing.
        dim = kMaxAtlasSize;
        Log::Error(name_ + ": the glyphs at " + std::to_string(px) + " px do not fit a " +
                   std::to_string(kMaxAtlasSize) + " px atlas; some will not be drawn");
    }
    // Has to come before the source below, which moves alpha away.
    baked->atlas->SetImage(AtlasImage(alpha, dim));
    // Until a backend first uploads the atlas it holds only the coverage, a quarter of the pixels' size;
    // after that not even the coverage, as the glyphs can be packed again from the font file if another
    // context asks.
    baked->atlas->SetSource([font = impl_->bytes, px, dim, coverage = std::move(alpha)]() mutable {
        if (coverage.empty()) {
            std::vector<std::vector<stbtt_packedchar>> places;
            // Packing is repeatable, so the new coverage fits the places already stored in chars
            // and the new list of places can be dropped.
            PackGlyphs(*font, px, dim, coverage, places);
        }
        Image image = AtlasImage(coverage, dim);
        // Swapping with an empty vector gives the memory back, where clear would keep the
        // capacity.
        std::vector<uint8_t>().swap(coverage);
        return image;
    });
    baked->atlas->ReleaseCpuCopy();
    baked->atlas->SetWrapMode(WrapMode::Clamp);
    baked->atlas->name = name_ + " atlas " + std::to_string(px) + "px";
    for (int r = 0; r < kRangeCount; ++r) {
        for (int c = 0; c < kRanges[r].count; ++c) {
            baked->chars.emplace(kRanges[r].first + static_cast<uint32_t>(c),
                                 packed[static_cast<size_t>(r)][static_cast<size_t>(c)]);
        }
    }
    return *baked_.emplace(px, std::move(baked)).first->second;
}

std::shared_ptr<Texture> Font::Atlas(float size) {
    return BakedFor(size).atlas;
}

// Appends to out without clearing it. The pen starts at the first baseline and moves in the
// requested size, while glyph boxes come in baked pixels and are multiplied by k: size 200 on the
// 128 atlas gives k = 1.5625. The returned atlas belongs to this font's cache.
const Texture* Font::Layout(std::string_view text, float size, std::vector<GlyphQuad>& out) {
    Baked& baked = BakedFor(size);
    const float dim = static_cast<float>(baked.atlas->width());
    const float k = size / static_cast<float>(baked.size);
    const float scale = impl_->Scale(size);
    const float lineHeight = LineHeight(size);
    float penX = 0;
    float penY = 0;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            penX = 0;
            penY -= lineHeight;
            previous = 0;
            continue;
        }
        if (cp == '\r') {
            continue;
        }
        const int g = impl_->Glyph(cp);
        if (previous != 0) {
            penX += static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, previous, g)) * scale;
        }
        auto it = baked.chars.find(cp);
        if (it == baked.chars.end()) {
            it = baked.chars.find('?');
        }
        const stbtt_packedchar& pc = it->second;
        // Spaces and glyphs that found no room have an empty box; they add no quad but still move
        // the pen.
        if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
            GlyphQuad q;
            // Packed offsets count downwards from the baseline, so yoff2 is the bottom edge. A
            // glyph with yoff -10 and yoff2 2 at k = 1 starts 2 below the pen and is 12 high.
            q.rect = {penX + pc.xoff * k, penY - pc.yoff2 * k, (pc.xoff2 - pc.xoff) * k,
                      (pc.yoff2 - pc.yoff) * k};
            // The atlas image is stored bottom row first, so v is turned over: rows 0 to 16 of a
            // 128 atlas become v 0.875 with height 0.125.
            q.uv = {pc.x0 / dim, 1.0f - pc.y1 / dim, (pc.x1 - pc.x0) / dim, (pc.y1 - pc.y0) / dim};
            out.push_back(q);
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, g, &advance, &bearing);
        penX += static_cast<float>(advance) * scale;
        previous = g;
    }
    return baked.atlas.get();
}

void Font::AppendUiText(std::string_view text, float size, Vec2 origin, Color color, std::vector<UiQuad>& out,
                        const Rect* clip) {
    std::vector<GlyphQuad> glyphs;
    const Texture* atlas = Layout(text, size, glyphs);
    for (const GlyphQuad& g : glyphs) {
        UiQuad q = UiQuad::FromRect({g.rect.x + origin.x, g.rect.y + origin.y, g.rect.width, g.rect.height},
                                    color, atlas, g.uv);
        if (clip != nullptr) {
            q.clipped = true;
            q.clip = *clip;
        }
        out.push_back(q);
    }
}

} // namespace engine
