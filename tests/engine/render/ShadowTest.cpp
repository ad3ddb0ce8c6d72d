// Real-time sun shadows: which meshes the plan draws into a camera's shadow map, and the picture through the
// offscreen GL path, where ground under a floating box loses the sun's light and keeps the ambient light.

#include "engine/render/CameraMath.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderPlan.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

constexpr int kSize = 128;

CameraView TopDown(float shadowDistance) {
    CameraView v;
    const CameraProjection p = CameraProjection::Make({0, 30, 0}, Quat::Euler(90, 0, 0), false, 60, 5, 0.3f,
                                                      100, ViewportPixelRect(v.viewport, kSize, kSize));
    v.view = p.view;
    v.projection = p.projection;
    v.backgroundColor = Color::Black();
    v.ambient = Color{0.2f, 0.2f, 0.2f, 1};
    // Slanting down towards +x: a shadow falls as far along x as its caster stands above the ground.
    v.sun = {true, Vec3{1, -1, 0}.Normalized(), Color::White(), 1, true};
    v.shadowDistance = shadowDistance;
    return v;
}

struct Scene {
    Mesh ground = Mesh::Box({40, 1, 40});
    Mesh block = Mesh::Box({2, 0.5f, 2});
    Material white{"Lit"};
    RenderFrame frame;

    explicit Scene(float shadowDistance, float farBlockX = -3) {
        frame.width = kSize;
        frame.height = kSize;
        frame.cameras.push_back(TopDown(shadowDistance));
        frame.items.push_back(
            {&ground, 0, &white, Matrix4::TRS({0, -0.5f, 0}, Quat::Identity(), Vec3::One()), 0});
        frame.items.push_back(
            {&block, 0, &white, Matrix4::TRS({farBlockX, 5, 0}, Quat::Identity(), Vec3::One()), 0});
    }
};

struct CasterCase {
    const char* what;
    float shadowDistance;
    float blockX; // where the floating block stands
    bool shadowed;
    int casters;
};

class ShadowCasters : public ::testing::TestWithParam<CasterCase> {};

TEST_P(ShadowCasters, OnlyMeshesInsideTheShadowVolumeAreDrawnIntoTheMap) {
    const CasterCase& c = GetParam();
    Scene scene(c.shadowDistance, c.blockX);
    RenderPlan plan;
    plan.Build(scene.frame);
    ASSERT_EQ(plan.cameras.size(), 1u);
    EXPECT_EQ(plan.cameras[0].shadowed, c.shadowed);
    EXPECT_EQ(plan.stats.shadowCasters, c.casters);
}

INSTANTIATE_TEST_SUITE_P(Volumes, ShadowCasters,
                         ::testing::Values(CasterCase{"BothNearby", 50, -3, true, 2},
                                           CasterCase{"BlockBeyondTheShadowDistance", 50, 900, true, 1},
                                           CasterCase{"NoShadowDistance", 0, -3, false, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

class ShadowImages : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer = OffscreenRenderer::Create(kSize, kSize, error);
        if (!renderer) {
            GTEST_SKIP() << "no offscreen OpenGL, shadow pictures skipped: " << error;
        }
    }

    // The grey level of the ground at a world point.
    float GroundAt(const Image& image, const CameraView& view, Vec3 at) {
        CameraProjection p;
        p.view = view.view;
        p.projection = view.projection;
        p.pixelRect = ViewportPixelRect(view.viewport, kSize, kSize);
        const Vec3 px = p.WorldToScreenPoint(at);
        return image.GetPixel(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y))).r;
    }

    std::unique_ptr<OffscreenRenderer> renderer;
};

TEST_F(ShadowImages, GroundUnderAFloatingBlockKeepsOnlyTheAmbientLight) {
    const float lit = 0.2f + std::sqrt(0.5f); // ambient plus the slanting sun on a level surface
    for (float distance : {50.0f, 0.0f}) {
        SCOPED_TRACE(distance);
        Scene scene(distance);
        renderer->Render(scene.frame);
        const Image image = renderer->ReadPixels();
        const CameraView& view = scene.frame.cameras[0];
        // The block stands 5 m up at x = -3, so its shadow lies round x = 2.
        EXPECT_NEAR(GroundAt(image, view, {2, 0, 0}), distance > 0 ? 0.2f : lit, 0.04f);
        EXPECT_NEAR(GroundAt(image, view, {9, 0, 6}), lit, 0.04f);
        EXPECT_NEAR(GroundAt(image, view, {-9, 0, -6}), lit, 0.04f);
    }
}

} // namespace
