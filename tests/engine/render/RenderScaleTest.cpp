// Drawing the 3D view below the screen's size: which render scale a device gets, and what a scaled picture
// looks like (taken through the render system's offscreen screenshot path): the 3D view stretched to the full
// screen, the UI drawn over it at full size.

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <unistd.h>

using namespace engine;

namespace {

struct DeviceCase {
    const char* name;     // reads as a sentence
    const char* renderer; // GL_RENDERER
    bool phone;           // the game runs on a phone
    float scale;          // expected render scale
    const char* reason;   // expected reason
};
void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

class AutomaticRenderScale : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(AutomaticRenderScale, FollowsTheRenderer) {
    const DeviceCase& c = GetParam();
    const RenderScaleChoice choice = QualitySettings::AutomaticRenderScale(c.renderer, c.phone);
    EXPECT_FLOAT_EQ(choice.scale, c.scale);
    EXPECT_EQ(choice.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AutomaticRenderScale,
    ::testing::Values(
        DeviceCase{"MesaLlvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", false, 0.5f, "software renderer"},
        DeviceCase{"MesaSoftpipe", "softpipe", false, 0.5f, "software renderer"},
        DeviceCase{"SwiftShaderOnAPhone", "Google SwiftShader", true, 0.5f, "software renderer"},
        DeviceCase{"APhoneGpu", "Mali-G78", true, 0.75f, "phone"},
        DeviceCase{"ADesktopGpu", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false, 1.0f, "GPU"},
        DeviceCase{"AnUnnamedRenderer", "", false, 1.0f, "GPU"}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

TEST(RenderScale, IsKeptBetweenAQuarterAndTheFullSize) {
    const std::pair<float, float> cases[] = {{0.6f, 0.6f},
                                             {0.1f, kMinRenderScale},
                                             {0, kMinRenderScale},
                                             {3, 1},
                                             {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& [asked, kept] : cases) {
        QualitySettings::SetRenderScale({asked, "test"});
        EXPECT_FLOAT_EQ(QualitySettings::renderScale(), kept) << asked;
    }
    QualitySettings::Reset();
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 1);
}

constexpr int kWidth = 200;
constexpr int kHeight = 120;
// The UI panel's right edge, pixels: not on a boundary of the quarter-size picture's pixels.
constexpr float kPanelEdge = 37;

// A white wall filling the right half of the view on black, and a red UI panel over the bottom-left corner.
class ScaledPicture : public ::testing::Test {
protected:
    ScaledPicture() {
        Screen::SetSize(kWidth, kHeight);
        Object* eye = world.CreateObject("eye");
        eye->AddComponent<Camera>()->backgroundColor = Color::Black();
        Object* wall = world.CreateObject("wall");
        wall->transform().SetPosition({50, 0, 10});
        wall->transform().SetLocalScale({100, 100, 1});
        wall->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>(Mesh::Box());
        wall->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Unlit"));
        world.GetSystem<RenderSystem>().AddUiSource([](std::vector<UiQuad>& out) {
            out.push_back(UiQuad::FromRect({0, 0, kPanelEdge, 30}, {1, 0, 0, 1}));
        });
    }
    ~ScaledPicture() override { QualitySettings::Reset(); }

    // The frame at a render scale as a screenshot; false when this machine has no offscreen OpenGL.
    bool Shoot(float scale, Image& shot) {
        std::string error;
        if (!OffscreenRenderer::Create(16, 16, error)) {
            return false;
        }
        QualitySettings::SetRenderScale({scale, "test"});
        world.Frame(1.0f / 30);
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("rotor_render_scale_test-" + std::to_string(getpid()) + ".png"))
                                     .string();
        EXPECT_TRUE(world.GetSystem<RenderSystem>().Screenshot(path));
        EXPECT_TRUE(LoadImageFile(path, shot, error)) << error;
        std::remove(path.c_str());
        return true;
    }
    // Pixels of a row that are neither black nor white, between columns from and to.
    static int GreysInRow(const Image& shot, int y, int from, int to) {
        int greys = 0;
        for (int x = from; x < to; ++x) {
            const float v = shot.GetPixel(x, y).g;
            greys += v > 0.05f && v < 0.95f ? 1 : 0;
        }
        return greys;
    }

    World world;
};

TEST_F(ScaledPicture, StretchesTheViewToTheScreenUnderASharpFullSizeUi) {
    Image full;
    Image quarter;
    if (!Shoot(1, full) || !Shoot(0.25f, quarter)) {
        GTEST_SKIP() << "no offscreen OpenGL here";
    }
    ASSERT_EQ(quarter.width, kWidth);
    ASSERT_EQ(quarter.height, kHeight);
    const int row = kHeight * 3 / 4;
    // The wall's edge: one step at full size, a ramp of greys where the quarter-size picture is stretched.
    EXPECT_LE(GreysInRow(full, row, 0, kWidth), 1);
    EXPECT_GE(GreysInRow(quarter, row, 0, kWidth), 2);
    EXPECT_GT(quarter.GetPixel(kWidth - 10, row).g, 0.95f);
    EXPECT_LT(quarter.GetPixel(10, row).g, 0.05f);
    // The panel ends on the same pixel in both pictures: its last column pure red, the next one black.
    for (const Image* shot : {&full, &quarter}) {
        const int edge = static_cast<int>(kPanelEdge);
        EXPECT_GT(shot->GetPixel(edge - 1, 15).r, 0.99f);
        EXPECT_LT(shot->GetPixel(edge, 15).r, 0.01f);
        EXPECT_LT(shot->GetPixel(edge - 1, 15).g, 0.01f);
    }
}

} // namespace
