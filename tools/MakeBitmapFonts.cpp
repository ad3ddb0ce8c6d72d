// Writes the two bitmap font sets of the HUD's bitmap text from TrueType fonts of the system: each set is a
// sprite atlas with one sprite per character, named by its decimal code, every sprite as wide as the
// character's advance and as high as the font's line, baseline at one height, so that a row of sprites reads
// as set text. White glyphs whose opacity is the coverage, so that the text takes any tint.
//   Arial:     Liberation Sans (Debian fonts-liberation, metric-compatible with Arial)
//   SansSerif: DejaVu Sans (Debian fonts-dejavu-core)
// Output: UI/Fonts/<name>.png and UI/Fonts/<name>.atlas.json under the resources folder.
// Usage: rotor_fonts [--assets DIR] [--size PIXELS]    (defaults: the source tree's assets, 40)

#include "engine/render/Font.h"
#include "engine/render/Image.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace engine;

struct FontSet {
    const char* name; // the set's resource name
    const char* file; // the TrueType file
};

constexpr FontSet kSets[] = {
    {"Arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
    {"SansSerif", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
};
constexpr int kColumns = 16; // sprites per atlas row
constexpr int kGap = 2;      // empty pixels between sprites

// Printable ASCII and Latin-1: what the HUD writes, Portuguese letters and the degree sign included.
std::vector<uint32_t> Characters() {
    std::vector<uint32_t> out;
    for (uint32_t c = 32; c < 127; ++c) {
        out.push_back(c);
    }
    for (uint32_t c = 161; c < 256; ++c) {
        if (c != 173) { // the soft hyphen draws nothing
            out.push_back(c);
        }
    }
    return out;
}

std::string Utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

bool WriteSet(const FontSet& set, const std::string& folder, float size) {
    std::string error;
    std::shared_ptr<Font> font = Font::Load(set.file, error);
    if (!font) {
        std::fprintf(stderr, "rotor_fonts: %s\n", error.c_str());
        return false;
    }
    const std::vector<uint32_t> chars = Characters();
    const int descent = static_cast<int>(std::ceil(font->Descent(size)));
    const int cellHeight = static_cast<int>(std::ceil(font->Ascent(size))) + descent;
    std::vector<int> widths;
    int widest = 0;
    for (uint32_t c : chars) {
        widths.push_back(std::max(1, static_cast<int>(std::lround(font->MeasureWidth(Utf8(c), size)))));
        widest = std::max(widest, widths.back());
    }
    const int rows = (static_cast<int>(chars.size()) + kColumns - 1) / kColumns;
    const int atlasWidth = kColumns * (widest + kGap);
    const int atlasHeight = rows * (cellHeight + kGap);
    Image atlas(atlasWidth, atlasHeight, Color{1, 1, 1, 0});
    const Image& baked = font->Atlas(size)->image();
    std::string sprites;
    for (size_t i = 0; i < chars.size(); ++i) {
        // Rows of the atlas run top to bottom; image rows count from the bottom.
        const int x0 = static_cast<int>(i) % kColumns * (widest + kGap);
        const int y0 = (rows - 1 - static_cast<int>(i) / kColumns) * (cellHeight + kGap);
        std::vector<GlyphQuad> quads;
        font->Layout(Utf8(chars[i]), size, quads);
        for (const GlyphQuad& q : quads) {
            const int w = static_cast<int>(std::lround(q.rect.width));
            const int h = static_cast<int>(std::lround(q.rect.height));
            const int sx = static_cast<int>(std::lround(q.uv.x * static_cast<float>(baked.width)));
            const int sy = static_cast<int>(std::lround(q.uv.y * static_cast<float>(baked.height)));
            const int dx = x0 + static_cast<int>(std::lround(q.rect.x));
            const int dy = y0 + descent + static_cast<int>(std::lround(q.rect.y));
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int tx = dx + x;
                    const int ty = dy + y;
                    if (tx >= x0 && tx < x0 + widths[i] + kGap / 2 && ty >= y0 && ty < y0 + cellHeight) {
                        atlas.SetPixel(tx, ty, Color{1, 1, 1, baked.GetPixel(sx + x, sy + y).a});
                    }
                }
            }
        }
        char entry[96];
        std::snprintf(entry, sizeof entry, "%s\t\t{\"name\": \"%u\", \"rect\": [%d, %d, %d, %d]}",
                      i == 0 ? "" : ",\n", chars[i], x0, y0, widths[i], cellHeight);
        sprites += entry;
    }
    if (!WritePng(folder + set.name + ".png", atlas, error)) {
        std::fprintf(stderr, "rotor_fonts: %s\n", error.c_str());
        return false;
    }
    std::ofstream json(folder + set.name + ".atlas.json");
    json << "{\n\t\"comment\": \"Bitmap font set " << set.name << ", " << size << " px, from " << set.file
         << " by tools/MakeBitmapFonts.cpp: one sprite per character, named by "
         << "its decimal code.\",\n\t\"texture\": \"UI/Fonts/" << set.name << "\",\n\t\"sprites\": [\n"
         << sprites << "\n\t]\n}\n";
    return static_cast<bool>(json);
}

} // namespace

int main(int argc, char** argv) {
    std::string assets = ROTOR_ASSETS_DIR;
    float size = 40;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            size = static_cast<float>(std::atof(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: rotor_fonts [--assets DIR] [--size PIXELS]\n");
            return 2;
        }
    }
    if (!(size >= 8 && size <= 200)) {
        std::fprintf(stderr, "rotor_fonts: --size must be 8 to 200 pixels\n");
        return 2;
    }
    const std::string folder = assets + "/Resources/UI/Fonts/";
    std::filesystem::create_directories(folder);
    for (const FontSet& set : kSets) {
        if (!WriteSet(set, folder, size)) {
            return 1;
        }
    }
    return 0;
}
