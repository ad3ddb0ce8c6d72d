/*
 * Pins down the conventions of the maths types: which way positive angles turn, the order of Euler
 * turns, the ranges of wrapped angles and the depth range of projections. Rotations are mostly
 * compared by what they do to vectors, since different numbers can describe the same rotation. The
 * last test demands equal bits instead of a tolerance, because ProductTranslation has to stand in
 * for a full matrix product.
 */
#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quat.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

using namespace engine;

namespace {

// The tolerance is absolute and applies to each component separately.
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(QuatConventions, PositiveTurnsCarryAxesAsTheGameExpects) {
    // About z: +x towards +y (right side rises); about x: +y towards +z (nose drops); about y: +z towards +x.
    ExpectVec(Quat::AngleAxis(90, Vec3::Forward()) * Vec3::Right(), Vec3::Up());
    ExpectVec(Quat::AngleAxis(90, Vec3::Right()) * Vec3::Up(), Vec3::Forward());
    ExpectVec(Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward(), Vec3::Right());
    // A positive pitch lowers the nose.
    EXPECT_LT((Quat::Euler(10, 0, 0) * Vec3::Forward()).y, 0);
}

TEST(QuatConventions, EulerOrderIsZThenXThenYInParentAxes) {
    Quat q = Quat::Euler(30, 40, 50);
    // The rightmost factor acts first: 50 degrees about z, then 30 about x, then 40 about y.
    Quat manual = Quat::AngleAxis(40, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) *
                  Quat::AngleAxis(50, Vec3::Forward());
    // A rotation is linear, so agreeing on the three axes means agreeing on every vector.
    // Comparing components would fail for q and -q, which are the same rotation.
    for (Vec3 v : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
        ExpectVec(q * v, manual * v);
    }
}

TEST(QuatConventions, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},    {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}}, {{45, 270, 300}, {45, 270, 300}}, {{-89, 0, 0}, {271, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 e = Quat::Euler(c.in).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // DeltaAngle compares around the circle, so 359.999 counts as close to an expected 0.
            EXPECT_NEAR(DeltaAngle(e[i], c.out[i]), 0, 1e-2f) << "axis " << i << " of " << c.in.x;
        }
    }
}

TEST(QuatConventions, EulerAnglesAtGimbalLockStillDescribeTheRotation) {
    // At a pitch of 90 degrees yaw and roll turn about the same line, so many angle triples fit
    // one rotation. The test therefore compares rotated vectors, not the angles.
    Quat q = Quat::Euler(90, 30, 0);
    Quat back = Quat::Euler(q.EulerAngles());
    for (Vec3 v : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
        ExpectVec(q * v, back * v, 1e-3f);
    }
}

TEST(QuatHelpers, LookFromToAndSlerp) {
    Quat look = Quat::LookRotation({1, 0, 1});
    ExpectVec(look * Vec3::Forward(), Vec3(1, 0, 1).Normalized());
    ExpectVec(look * Vec3::Up(), Vec3::Up());
    EXPECT_NEAR(look.EulerAngles().y, 45, 1e-3f);

    // Looking straight down keeps a valid, orthonormal frame.
    Quat down = Quat::LookRotation(Vec3::Down());
    // The view direction is parallel to the usual up axis here, so up cannot be kept and only has
    // to be perpendicular to forward.
    ExpectVec(down * Vec3::Forward(), Vec3::Down());
    EXPECT_NEAR(Vec3::Dot(down * Vec3::Up(), Vec3::Down()), 0, 1e-4f);

    ExpectVec(Quat::FromToRotation(Vec3::Up(), Vec3::Right()) * Vec3::Up(), Vec3::Right());
    // Opposite vectors have a zero cross product, so the turning axis has to be chosen some other
    // way.
    ExpectVec(Quat::FromToRotation(Vec3::Up(), Vec3::Down()) * Vec3::Up(), Vec3::Down());

    Quat half = Quat::Slerp(Quat::Identity(), Quat::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(half.EulerAngles().y, 45, 1e-3f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 90, 0)), 90, 1e-3f);
    EXPECT_NEAR(
        Quat::Angle(Quat::Identity(), Quat::RotateTowards(Quat::Identity(), Quat::Euler(0, 90, 0), 10)), 10,
        1e-3f);
}

TEST(Scalars, AnglesClampsAndApproximately) {
    EXPECT_FLOAT_EQ(Repeat360(-10), 350);
    EXPECT_FLOAT_EQ(Repeat360(720), 0);
    // Adding 360 to -1e-9 rounds to exactly 360 in float, which would break the half-open range.
    EXPECT_LT(Repeat360(-1e-9f), 360.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    // The result is not wrapped: 350 plus half of the 20 degree difference gives 360, not 0.
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
    // The parameter 2 is clamped to 1.
    EXPECT_FLOAT_EQ(Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(InverseLerp(10, 20, 15), 0.5f);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_TRUE((Rect{0, 0, 10, 10}.Contains({0, 0})));
    // The upper edges are exclusive, while the corner at the minimum is inside.
    EXPECT_FALSE((Rect{0, 0, 10, 10}.Contains({10, 5})));
}

TEST(Scalars, SmoothDampConvergesWithoutOvershoot) {
    float v = 0, vel = 0;
    float prev = v;
    for (int i = 0; i < 200; ++i) {
        // vel carries the speed from one call to the next, so it must be kept between calls and
        // belong to one smoothed value only.
        v = SmoothDamp(v, 10, vel, 0.3f, 1.0f / 60);
        EXPECT_LE(v, 10.0f);
        EXPECT_GE(v, prev);
        prev = v;
    }
    EXPECT_NEAR(v, 10, 1e-2f);
    Vec3 p, pv;
    for (int i = 0; i < 200; ++i) {
        p = SmoothDamp(p, {0, 5, 0}, pv, 0.3f, 1.0f / 60);
    }
    ExpectVec(p, {0, 5, 0}, 1e-2f);
}

TEST(Matrices, TrsInverseAndProjection) {
    Matrix4 m = Matrix4::TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
    // The point is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by (1, 2, 3), giving
    // (3, 2, 3).
    ExpectVec(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
    ExpectVec(m.Inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});

    Matrix4 p = Matrix4::Perspective(60, 16.0f / 9, 1, 100);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 1}).z, -1, 1e-5f);
    // Depth runs from -1 at the near plane to 1 at the far plane, with +z ahead of the camera.
    // This holds only after the division by w.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1, 1e-4f);
    ExpectVec(p.Inverse().MultiplyPoint(p.MultiplyPoint({3, -2, 40})), {3, -2, 40}, 1e-3f);
    Matrix4 o = Matrix4::Orthographic(5, 1, 0.3f, 100);
    // The first argument is half the view height, so with aspect 1 the point x = 5 lies on the
    // edge.
    EXPECT_NEAR(o.MultiplyPoint({5, 5, 0.3f}).x, 1, 1e-5f);
    EXPECT_NEAR(o.MultiplyPoint({5, 5, 0.3f}).z, -1, 1e-5f);
}

TEST(Matrices, ProductTranslationIsTheWholeProductsLastColumnBitForBit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-3000, 3000);
    // Compares bit patterns because == treats -0 and +0 as equal.
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    auto check = [&](const Matrix4& parent, const Vec3& t, const Quat& r, const Vec3& s) {
        const Matrix4 whole = parent * Matrix4::TRS(t, r, s);
        const Vec3 only = parent.ProductTranslation(t);
        EXPECT_EQ(bits(only.x), bits(whole.At(0, 3)));
        EXPECT_EQ(bits(only.y), bits(whole.At(1, 3)));
        EXPECT_EQ(bits(only.z), bits(whole.At(2, 3)));
    };
    for (int i = 0; i < 2000; ++i) {
        // The x scale is 1 plus up to 3 either way, so it runs from -2 to 4 and includes mirrored
        // parents.
        const Matrix4 parent = Matrix4::TRS({spread(random), spread(random), spread(random)},
                                            Quat::Euler(spread(random), spread(random), spread(random)),
                                            {1 + spread(random) * 1e-3f, 1, 2});
        check(parent, {spread(random), spread(random) * 1e-3f, spread(random)},
              Quat::Euler(spread(random), 0, 0), {1, 1, 1});
    }
    // Signed zeros: the product's sums start from +0, so a parent at -0 with a child at the origin reads +0.
    const Matrix4 atNegativeZero = Matrix4::TRS({-0.0f, 5, -0.0f}, Quat::Identity(), Vec3::One());
    check(atNegativeZero, Vec3::Zero(), Quat::Identity(), Vec3::One());
    check(atNegativeZero, {-0.0f, -0.0f, -0.0f}, Quat::Euler(0, 180, 0), Vec3::One());
    // check would also pass if both results were -0, so the sign is tested here against a literal
    // +0.
    EXPECT_EQ(bits(atNegativeZero.ProductTranslation(Vec3::Zero()).x), bits(0.0f));
}
