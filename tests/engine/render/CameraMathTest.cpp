/*
 * Checks the camera math that turns world points into screen and viewport points and back. Each
 * test builds a projection or a pixel rectangle from plain numbers, without a world or a renderer,
 * and compares the results with known values or with the point it started from. Screen points
 * carry their depth in z, so the way back to a world point needs all three numbers, while a ray
 * needs only x and y.
 */
#include "engine/render/CameraMath.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Takes away the part of d that runs along the ray and measures the rest. This holds only for a
// direction of length 1, which the round trip test checks separately.
float DistanceToRay(const Ray& r, const Vec3& p) {
    const Vec3 d = p - r.origin;
    return (d - r.direction * Vec3::Dot(d, r.direction)).Length();
}

void ExpectVec(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(CameraMath, ProjectedPointsCastBackOntoTheirRay) {
    const Rect screen = ViewportPixelRect({0, 0, 1, 1}, 1920, 1080);
    const CameraProjection cams[] = {
        CameraProjection::Make({10, 20, -30}, Quat::Euler(15, 30, 0), false, 60, 5, 0.3f, 2100, screen),
        CameraProjection::Make({0, 500, 0}, Quat::Euler(90, 0, 0), true, 60, 120, 1, 1000, screen),
    };
    const Vec3 points[] = {{12, 18, 5}, {40, -3, 60}, {-25, 30, 400}, {0, 0, 100}};
    for (const CameraProjection& cam : cams) {
        for (const Vec3& p : points) {
            const Vec3 s = cam.WorldToScreenPoint(p);
            ASSERT_GT(s.z, 0);
            const Ray ray = cam.ScreenPointToRay({s.x, s.y});
            EXPECT_NEAR(ray.direction.Length(), 1, 1e-4f);
            // The tolerance grows with depth, as float error does: at depth 500 the ray may pass
            // 0.5 from the point.
            EXPECT_LT(DistanceToRay(ray, p), 1e-3f * s.z);
            ExpectVec(cam.ScreenToWorldPoint(s), p, 1e-3f * s.z);
            ExpectVec(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p, 1e-3f * s.z);
        }
    }
}

TEST(CameraMath, ForwardPointLandsOnTheCentreAtItsDistance) {
    const CameraProjection cam =
        CameraProjection::Make({0, 0, 0}, Quat::Identity(), false, 60, 5, 0.3f, 1000, {0, 0, 1920, 1080});
    ExpectVec(cam.WorldToScreenPoint({0, 0, 10}), {960, 540, 10}, 1e-3f);
    ExpectVec(cam.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-5f);
    // Up and right on screen are up and right in the world.
    EXPECT_GT(cam.WorldToScreenPoint({1, 1, 10}).x, 960);
    EXPECT_GT(cam.WorldToScreenPoint({1, 1, 10}).y, 540);
    ExpectVec(cam.position(), Vec3::Zero(), 1e-5f);
    ExpectVec(cam.forward(), Vec3::Forward(), 1e-5f);
}

TEST(CameraMath, ScreenPointsOfASubViewportCountFromTheWholeScreen) {
    const CameraProjection cam =
        CameraProjection::Make({0, 0, 0}, Quat::Identity(), false, 60, 5, 0.3f, 1000, {960, 0, 960, 540});
    // The centre is the viewport's offset plus half its size: 960 + 480 = 1440 across and 0 + 270
    // = 270 up.
    ExpectVec(cam.WorldToScreenPoint({0, 0, 10}), {1440, 270, 10}, 1e-3f);
    ExpectVec(cam.ScreenToViewportPoint({960, 540, 3}), {0, 1, 3}, 1e-6f);
}

TEST(CameraMath, TopRightSquareViewportCoversWholePixels) {
    // The minimap square: width 15 % of the screen times scale, as tall in pixels, 1 % margins.
    struct Case {
        float scale;
        Rect pixels;
    };
    // At scale 1 the left edge is 0.84 * 1920 = 1612.8, rounded to 1613, and the right edge 0.99 *
    // 1920 = 1900.8, rounded to 1901, which leaves 288 pixels.
    const Case cases[] = {{1, {1613, 781, 288, 288}}, {2, {1325, 493, 576, 576}}};
    for (const Case& c : cases) {
        const float w = 0.15f * c.scale;
        const float h = 0.15f * c.scale * 1920.0f / 1080.0f;
        const Rect r = ViewportPixelRect({1 - w - 0.01f, 1 - h - 0.01f, w, h}, 1920, 1080);
        EXPECT_EQ(r, c.pixels) << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
    // Rectangles reaching past the screen are clamped to it.
    EXPECT_EQ(ViewportPixelRect({-0.5f, 0.5f, 1, 1}, 100, 100), (Rect{0, 50, 50, 50}));
}
