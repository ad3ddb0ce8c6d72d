// Texture pixels freed while a backend holds its own copy: a texture with a source builds them again when
// asked, keeping its size and version (so nothing is uploaded again); without a source, or once edited by
// hand, the pixels are the only copy and stay. Image files and font atlases come with their sources (an image
// file's pixels wait in the file until first asked for); white images that vary only in opacity go up as that
// one channel.

#include "engine/render/Texture.h"

#include "engine/render/Font.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

TEST(TexturePixels, FreedPixelsAreBuiltAgainFromTheSourceWithSizeAndVersionKept) {
    Texture t(Image(3, 2, Color::Red()));
    int built = 0;
    t.SetSource([&built] {
        ++built;
        return Image(3, 2, Color::Red());
    });
    const uint32_t version = t.version();
    t.ReleaseCpuCopy();
    EXPECT_TRUE(t.released());
    EXPECT_EQ(t.width(), 3) << "the size stays while released";
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.version(), version) << "nothing to upload again";
    EXPECT_EQ(built, 0);
    EXPECT_EQ(t.GetPixel(2, 1), Color::Red());
    EXPECT_FALSE(t.released());
    EXPECT_EQ(built, 1);
}

TEST(TexturePixels, WithoutASourceOrAfterAnEditThePixelsAreTheOnlyCopyAndStay) {
    Texture plain(2, 2, Color::Blue());
    plain.ReleaseCpuCopy();
    EXPECT_FALSE(plain.released());
    EXPECT_EQ(plain.GetPixel(1, 1), Color::Blue());

    Texture edited(Image(2, 2, Color::Red()));
    edited.SetSource([] { return Image(2, 2, Color::Red()); });
    edited.ReleaseCpuCopy();
    edited.SetPixel(0, 0, Color::Green());
    EXPECT_FALSE(edited.hasSource());
    edited.ReleaseCpuCopy();
    EXPECT_FALSE(edited.released());
    EXPECT_EQ(edited.GetPixel(0, 0), Color::Green());
    EXPECT_EQ(edited.GetPixel(1, 1), Color::Red()) << "the edit went onto the pixels built again";
}

TEST(TexturePixels, ImageFilesAndFontAtlasesBuildTheSamePixelsAgain) {
    std::string error;
    std::shared_ptr<Texture> file = Texture::FromFile(
        std::string(ROTOR_ASSETS_DIR) + "/Resources/Helicopter/Dolphin/Icons/Dolphin_Rescue.png", error);
    ASSERT_NE(file, nullptr) << error;
    std::shared_ptr<Font> font = Font::Default(&error);
    ASSERT_NE(font, nullptr) << error;
    for (const std::shared_ptr<Texture>& t : {file, font->Atlas(23)}) {
        SCOPED_TRACE(t->name);
        ASSERT_TRUE(t->hasSource());
        const std::vector<uint8_t> before = t->image().rgba;
        t->ReleaseCpuCopy();
        ASSERT_TRUE(t->released());
        EXPECT_TRUE(t->image().rgba == before);
    }
}

TEST(TexturePixels, AnImageFileHoldsOnlyItsSizeUntilItsPixelsAreAskedFor) {
    std::string error;
    std::shared_ptr<Texture> file = Texture::FromFile(
        std::string(ROTOR_ASSETS_DIR) + "/Resources/Helicopter/Dolphin/Icons/Dolphin_Rescue.png", error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_TRUE(file->released()) << "nothing has drawn it yet";
    EXPECT_EQ(file->width(), 64);
    EXPECT_EQ(file->height(), 64);
    EXPECT_EQ(file->image().rgba.size(), 64u * 64u * 4u);
    EXPECT_FALSE(file->released());
}

TEST(TexturePixels, OnlyWhollyWhiteImagesGoUpAsTheirOpacities) {
    std::vector<uint8_t> opacity;
    ASSERT_FALSE(WhiteOpacities(Image(2, 2, Color::Clear()), opacity)) << "transparent black is not white";
    EXPECT_TRUE(opacity.empty());
    Image white(2, 2, Color{1, 1, 1, 0});
    white.SetPixel(1, 1, Color{1, 1, 1, 1});
    ASSERT_TRUE(WhiteOpacities(white, opacity));
    EXPECT_EQ(opacity, (std::vector<uint8_t>{0, 0, 0, 255}));
    white.SetPixel(0, 0, Color{1, 1, 0.99f, 0});
    EXPECT_FALSE(WhiteOpacities(white, opacity)) << "a hint of colour keeps all four channels";
    EXPECT_TRUE(opacity.empty());
}
