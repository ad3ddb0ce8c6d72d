/*
 * Paints the city's surface textures pixel by pixel and wraps them in "Lit" materials.
 * MakeCityMaterials runs a painter for each textured surface, passes the image through MakeTexture
 * and then Lit, and stores the result at the index of its CitySurface value. The painters share no
 * state: those that need randomness build their own generator from a fixed seed, so they can run
 * in any order and give the same pixels on each call.
 */
#include "game/world/CityMaterials.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Color;
using engine::Image;
using engine::Texture;

namespace {

constexpr uint64_t kPaintSeed = 47; // the textures look the same in every city

std::shared_ptr<Texture> MakeTexture(Image image, const char* name) {
    auto t = std::make_shared<Texture>(std::move(image));
    t->name = name;
    t->SetFilterMode(engine::FilterMode::Trilinear);
    return t;
}

// Four bays by four floors; each cell a window in a light wall, some windows brighter than others.
Image PaintFacade() {
    // One shade is drawn per cell, before its pixels, so a whole window has one brightness.
    // Drawing inside the pixel loops would turn the glass into noise.
    engine::Random rng(kPaintSeed);
    Image img(128, 128, Color{0.92f, 0.91f, 0.89f, 1});
    for (int cy = 0; cy < 4; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            const float shade = rng.Range(0.0f, 1.0f);
            const Color glass{0.22f + 0.18f * shade, 0.27f + 0.18f * shade, 0.34f + 0.16f * shade, 1};
            // The cell is 32 pixels square; the glass covers x 6 to 25 and y 9 to 26, which leaves
            // wall on all four sides, so windows never touch a neighbour, even where the texture
            // repeats.
            for (int y = 9; y < 27; ++y) {
                for (int x = 6; x < 26; ++x) {
                    const bool frame = x == 15 || y == 20;
                    img.SetPixel(cx * 32 + x, cy * 32 + y, frame ? Color{0.8f, 0.8f, 0.78f, 1} : glass);
                }
            }
            for (int x = 4; x < 28; ++x) {
                img.SetPixel(cx * 32 + x, cy * 32 + 8, Color{0.75f, 0.74f, 0.72f, 1});
            }
        }
    }
    return img;
}

// Glass between thin mullions and a band at every floor.
Image PaintGlass() {
    // The offset seed gives a different sequence from the facade's. As the generator is local,
    // changing the draws here leaves the other textures as they are.
    engine::Random rng(kPaintSeed + 1);
    Image img(128, 128);
    for (int cy = 0; cy < 4; ++cy) {
        for (int cx = 0; cx < 8; ++cx) {
            const float shade = rng.Range(0.85f, 1.1f);
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 16; ++x) {
                    // Brightens each floor upwards, from 0.62 at y = 0 to about 0.86 at y = 31,
                    // and starts again on the next floor.
                    const float sky = 0.62f + 0.25f * static_cast<float>(y) / 32;
                    Color c{0.45f * shade * sky, 0.55f * shade * sky, 0.66f * shade * sky, 1};
                    if (x == 0 || y < 4) {
                        c = Color{0.78f, 0.79f, 0.8f, 1};
                    }
                    img.SetPixel(cx * 16 + x, cy * 32 + y, c);
                }
            }
        }
    }
    return img;
}

// Across the street (u): kerb gutters, white edge lines and a dashed centre line; v runs along it.
Image PaintRoad() {
    engine::Random rng(kPaintSeed + 2);
    Image img(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The grain is drawn for every pixel, even those a marking then covers, so moving a
            // line does not shift the noise elsewhere.
            const float g = 0.29f + rng.Range(-0.02f, 0.02f);
            Color c{g, g, g + 0.01f, 1};
            if (x < 2 || x > 61) {
                c = Color{0.42f, 0.42f, 0.42f, 1};
            } else if (x == 5 || x == 58) {
                c = Color{0.85f, 0.85f, 0.82f, 1};
            } else if ((x == 31 || x == 32) && y < 36) {
                c = Color{0.9f, 0.82f, 0.35f, 1};
            }
            img.SetPixel(x, y, c);
        }
    }
    return img;
}

Image PaintWater() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // fx and fy span one full turn over the image and enter the sines only with
            // whole-number factors, so opposite edges meet without a seam when the texture tiles.
            // A factor such as 2.5 would show one.
            const float fx = static_cast<float>(x) / 64 * 2 * engine::kPi;
            const float fy = static_cast<float>(y) / 64 * 2 * engine::kPi;
            const float wave =
                0.5f + 0.25f * std::sin(fx * 3 + std::sin(fy * 2) * 1.5f) + 0.25f * std::sin(fy * 5);
            img.SetPixel(x, y, Color{0.13f + 0.05f * wave, 0.30f + 0.07f * wave, 0.42f + 0.08f * wave, 1});
        }
    }
    return img;
}

// A dark square with a white edge, a yellow ring and a white "H".
Image PaintHelipad() {
    Image img(128, 128, Color{0.27f, 0.28f, 0.3f, 1});
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The centre lies between pixels 63 and 64, so the drawing is symmetrical in an image
            // of even size.
            const float dx = static_cast<float>(x) - 63.5f;
            const float dy = static_cast<float>(y) - 63.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const bool edge = x < 4 || y < 4 || x > 123 || y > 123;
            // The ring fits between the other shapes: the corners of the "H" reach about 39.7
            // pixels from the centre, and the edge begins 60.5 pixels out along each axis.
            const bool ring = r > 50 && r < 56;
            const bool bar = (std::abs(dx) > 17 && std::abs(dx) < 27 && std::abs(dy) < 30) ||
                             (std::abs(dx) <= 17 && std::abs(dy) < 5);
            if (edge || bar) {
                img.SetPixel(x, y, Color{0.95f, 0.95f, 0.95f, 1});
            } else if (ring) {
                img.SetPixel(x, y, Color{0.95f, 0.78f, 0.12f, 1});
            }
        }
    }
    return img;
}

std::shared_ptr<engine::Material> Lit(const char* name, std::shared_ptr<Texture> texture) {
    auto m = std::make_shared<engine::Material>("Lit");
    m->name = name;
    m->mainTexture = std::move(texture);
    return m;
}

} // namespace

CityMaterialSet MakeCityMaterials() {
    // The entries start as null pointers, so a surface added to CitySurface needs an assignment
    // here too.
    CityMaterialSet set;
    set[static_cast<size_t>(CitySurface::Facade)] =
        Lit("CityFacade", MakeTexture(PaintFacade(), "CityFacade"));
    set[static_cast<size_t>(CitySurface::Glass)] = Lit("CityGlass", MakeTexture(PaintGlass(), "CityGlass"));
    // Plain gets no texture, so its mainTexture stays null.
    set[static_cast<size_t>(CitySurface::Plain)] = Lit("CityPlain", nullptr);
    set[static_cast<size_t>(CitySurface::Road)] = Lit("CityRoad", MakeTexture(PaintRoad(), "CityRoad"));
    set[static_cast<size_t>(CitySurface::Water)] = Lit("CityWater", MakeTexture(PaintWater(), "CityWater"));
    set[static_cast<size_t>(CitySurface::Helipad)] =
        Lit("CityHelipad", MakeTexture(PaintHelipad(), "CityHelipad"));
    return set;
}

} // namespace game
