/*
 * Checks textures and materials through their public calls, without drawing a frame. A texture's
 * version number is the thread through the texture tests: it must rise when the pixels change and
 * stand still when a load fails. The material tests start from a shader name and follow what it
 * settles: the shader kind, the queue, the blend mode and whether light applies.
 */
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace engine;

namespace {

// Reads the file in binary, so no byte is translated. A file that can't be opened gives an empty
// vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(TextureImages, PngRoundTripKeepsTheBottomLeftAtZero) {
    // Red and green sit on diagonally opposite corners of a 3 by 2 picture, so a flip along either
    // axis, or swapped width and height, moves at least one of them.
    Image image(3, 2, Color::Blue());
    image.SetPixel(0, 0, Color::Red());
    image.SetPixel(2, 1, Color::Green());
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("rotor_texture_roundtrip-" + std::to_string(getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(WritePng(path, image, error)) << error;

    Texture t(1, 1);
    // Taken before the load, as the version is only compared with its earlier value: the load must
    // raise it, by whatever amount.
    const uint32_t v0 = t.version();
    const auto bytes = ReadAll(path);
    ASSERT_TRUE(t.LoadImage(bytes.data(), bytes.size(), error)) << error;
    std::remove(path.c_str());
    EXPECT_GT(t.version(), v0);
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.GetPixel(0, 0), Color::Red());
    EXPECT_EQ(t.GetPixel(2, 1), Color::Green());
    EXPECT_EQ(t.GetPixel(1, 0), Color::Blue());
}

TEST(TextureImages, BadInputKeepsTheTextureAndSaysWhy) {
    Texture t(4, 4, Color::Red());
    t.name = "livery";
    const uint32_t v0 = t.version();
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string error;
    EXPECT_FALSE(t.LoadImage(junk, sizeof(junk), error));
    // The message must carry the texture's own name, since the bytes come from memory and there is
    // no path to report.
    EXPECT_NE(error.find("livery"), std::string::npos) << error;
    EXPECT_EQ(t.version(), v0);
    EXPECT_EQ(t.width(), 4);

    error.clear();
    EXPECT_EQ(Texture::FromFile("/nonexistent/skin.png", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/skin.png"), std::string::npos) << error;
}

TEST(TextureImages, EmptyWithASizeThenFilled) {
    Texture t(8, 4, Color::Clear());
    EXPECT_EQ(t.GetPixel(7, 3), Color::Clear());
    const uint32_t v0 = t.version();
    t.SetPixel(7, 3, Color::White());
    EXPECT_GT(t.version(), v0);
    EXPECT_EQ(t.GetPixel(7, 3), Color::White());
    t.Resize(2, 2, Color::Black());
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.GetPixel(1, 1), Color::Black());
}

TEST(Materials, ShaderNamesChooseQueueAndBlend) {
    struct Case {
        const char* name;
        ShaderKind kind;
        int queue;
        BlendMode blend;
        bool lit;
    };
    const Case cases[] = {
        {"Unlit", ShaderKind::Unlit, kQueueGeometry, BlendMode::Opaque, false},
        {"Diffuse", ShaderKind::Lit, kQueueGeometry, BlendMode::Opaque, true},
        {"Cutout", ShaderKind::Cutout, kQueueAlphaTest, BlendMode::Opaque, true},
        {"Transparent", ShaderKind::Transparent, kQueueTransparent, BlendMode::AlphaBlend, false},
        {"Transparent/Diffuse", ShaderKind::TransparentLit, kQueueTransparent, BlendMode::AlphaBlend, true},
        {"Particles/Additive", ShaderKind::Additive, kQueueTransparent, BlendMode::Additive, false},
    };
    for (const Case& c : cases) {
        Material m(c.name);
        EXPECT_EQ(m.shader(), c.kind) << c.name;
        EXPECT_EQ(m.renderQueue(), c.queue) << c.name;
        EXPECT_EQ(m.blend(), c.blend) << c.name;
        EXPECT_EQ(m.lit(), c.lit) << c.name;
        // Follows from the queue alone: from kQueueFirstSorted upwards a material counts as
        // transparent.
        EXPECT_EQ(m.transparent(), c.queue >= kQueueFirstSorted) << c.name;
    }
}

TEST(Materials, UnknownShaderKeepsItsNameAndDrawsLit) {
    Material m;
    EXPECT_FALSE(m.SetShader("Nature/Tree Soft Occlusion Leaves"));
    EXPECT_EQ(m.shaderName(), "Nature/Tree Soft Occlusion Leaves");
    EXPECT_EQ(m.shader(), ShaderKind::Lit);
    // The shader stays as it was through both calls, so the queue number by itself moves the
    // material in and out of the transparent ones.
    m.SetRenderQueue(3100);
    EXPECT_TRUE(m.transparent());
    m.SetRenderQueue(-1);
    EXPECT_FALSE(m.transparent());
}
