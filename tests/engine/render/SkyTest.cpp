// The scene's sky and light as a picture: a white box in the sun seen from a corner, drawn through the
// render system's offscreen screenshot path. Its roof, sun side and shade side must read apart, the sky must
// show above the horizon and deepen upwards, and distant fog must melt into the horizon.

#include "engine/render/Sky.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;

float Luma(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

float Distance(const Color& a, const Color& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

class SkyPicture : public ::testing::Test {
protected:
    SkyPicture() {
        Screen::SetSize(kWidth, kHeight);
        RenderSettings::Reset();
        // South-west of a unit box at the origin, a little above it, looking north-east and slightly down.
        Object* eye = world.CreateObject("eye");
        eye->transform().SetPosition({-2.2f, 1.6f, -2.2f});
        eye->transform().SetRotation(Quat::Euler(10, 45, 0));
        camera = eye->AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
        // The sun stands high in the south-east: it lights the roof and the south face, not the west face.
        Object* sun = world.CreateObject("sun");
        sun->transform().SetRotation(Quat::Euler(40, -30, 0));
        sun->AddComponent<Light>()->intensity = 0.85f;
        Object* box = world.CreateObject("box");
        box->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>(Mesh::Box());
        box->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Lit"));
        sky = world.CreateObject("sky")->AddComponent<Sky>();
    }
    ~SkyPicture() override { RenderSettings::Reset(); }

    // The frame as a screenshot; false when this machine has no offscreen OpenGL.
    bool Shoot(Image& shot) {
        std::string error;
        if (!OffscreenRenderer::Create(16, 16, error)) {
            return false;
        }
        world.Frame(1.0f / 30);
        const std::string path =
            (std::filesystem::temp_directory_path() / ("rotor_sky_test-" + std::to_string(getpid()) + ".png"))
                .string();
        EXPECT_TRUE(world.GetSystem<RenderSystem>().Screenshot(path));
        EXPECT_TRUE(LoadImageFile(path, shot, error)) << error;
        std::remove(path.c_str());
        return shot.width == kWidth && shot.height == kHeight;
    }
    // The colour where a world point shows.
    Color At(const Image& shot, const Vec3& world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return shot.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    World world;
    Camera* camera = nullptr;
    Sky* sky = nullptr;
};

TEST_F(SkyPicture, RoofSunSideAndShadeSideOfABoxReadApart) {
    Image shot;
    if (!Shoot(shot)) {
        GTEST_SKIP() << "no offscreen OpenGL";
    }
    const float roof = Luma(At(shot, {0, 0.5f, 0}));
    const float sunSide = Luma(At(shot, {0.1f, 0, -0.5f}));
    const float shadeSide = Luma(At(shot, {-0.5f, 0, 0.1f}));
    EXPECT_GT(sunSide - shadeSide, 0.25f) << "sun side " << sunSide << ", shade side " << shadeSide;
    EXPECT_GT(roof - shadeSide, 0.25f) << "roof " << roof << ", shade side " << shadeSide;
    // Out of the sun the face still shows: the ambient light keeps it off black.
    EXPECT_GT(shadeSide, 0.15f);
}

TEST_F(SkyPicture, SkyFillsTheViewAboveTheHorizonAndDeepensUpwards) {
    Image shot;
    if (!Shoot(shot)) {
        GTEST_SKIP() << "no offscreen OpenGL";
    }
    const Vec3 eye = camera->transform().position();
    // Far along the horizon, away from the box, then high up the view.
    const Color horizon = At(shot, eye + Vec3{60, 0.5f, 40});
    const Color high = shot.GetPixel(5, kHeight - 2);
    EXPECT_LT(Distance(horizon, sky->horizonColor), 0.05f);
    EXPECT_GT(Distance(high, Color::Black()), 0.3f) << "the sky is drawn, not the clear colour";
    EXPECT_GT(high.b - high.r, horizon.b - horizon.r + 0.1f) << "bluer overhead than at the horizon";
}

TEST_F(SkyPicture, FoggedGroundMeltsIntoTheHorizon) {
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 5;
    RenderSettings::fogEndDistance = 30;
    // Another colour for the scene's fog: cameras drawing the sky fog into its horizon instead.
    RenderSettings::fogColor = Color::Red();
    Object* ground = world.CreateObject("ground");
    ground->transform().SetPosition({0, -1, 0});
    ground->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>(Mesh::Box({400, 1, 400}));
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(
        std::make_shared<Material>("Lit", Color::Green()));
    Image shot;
    if (!Shoot(shot)) {
        GTEST_SKIP() << "no offscreen OpenGL";
    }
    const Vec3 eye = camera->transform().position();
    const Color farGround = At(shot, {eye.x + 80, -0.5f, eye.z + 60});
    const Color skyAbove = At(shot, eye + Vec3{80, 1.5f, 60});
    EXPECT_LT(Distance(farGround, sky->horizonColor), 0.05f);
    EXPECT_LT(Distance(farGround, skyAbove), 0.08f);
}

TEST_F(SkyPicture, WithoutASkyTheCameraClearsToItsBackground) {
    sky->SetEnabled(false);
    Image shot;
    if (!Shoot(shot)) {
        GTEST_SKIP() << "no offscreen OpenGL";
    }
    EXPECT_LT(Distance(shot.GetPixel(5, kHeight - 2), Color::Black()), 0.02f);
}

} // namespace
