// Physical values no simulation can carry: absurd masses from data files are refused at load, and a body that
// a step makes non-finite is put back instead of poisoning the world.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/PhysicsServer.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// False for NaN as well as for either infinity.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

TEST(NonFiniteBodies, ABodyAStepMakesNonFiniteIsPutBackAtRestWithOneErrorLine) {
    PhysicsServer physics;
    BodyDesc light;
    light.mass = 0.001f;
    BodyId feather = physics.CreateBody(light);
    ShapeDesc ball;
    ball.type = ShapeType::Sphere;
    ball.radius = 0.5f;
    physics.AddShape(feather, ball);
    BodyDesc far;
    far.pose.position = {100, 0, 0};
    // The second body is a control, 100 m away so that the two never touch.
    BodyId stone = physics.CreateBody(far);
    physics.AddShape(stone, ball);
    LogCapture log;
    Log::SetEchoToStderr(false);
    for (int step = 0; step < 10; ++step) {
        // Finite, but far beyond what a gram can take: the velocity overflows within the step.
        physics.AddForce(feather, {3e38f, 0, 0});
        // 3e38 N on 0.001 kg asks for 3e41 m/s², and even the 6e39 m/s gained in one step is
        // beyond the float maximum of about 3.4e38.
        physics.Step(0.02f);
        ASSERT_TRUE(Finite(physics.GetPose(feather).position)) << "step " << step;
        // The comparison is exact: the whole step is undone, so not even gravity leaves a trace.
        EXPECT_EQ(physics.GetPose(feather).position, Vec3()) << "back where it was, step " << step;
        EXPECT_EQ(physics.GetVelocity(feather), Vec3());
    }
    Log::SetEchoToStderr(true);
    // All ten steps overflow, but the body is reported only once.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.All();
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "went non-finite in a step; it is put back where it was, at rest"))
        << log.All();
    // Ten steps of 0.02 s make 0.2 s of free fall, about -1.96 m/s.
    EXPECT_NEAR(physics.GetVelocity(stone).y, -9.81f * 0.2f, 0.05f) << "the other body falls on untouched";
}

TEST(NonFiniteBodies, AnAbsurdMassFromADataFileIsRefusedAtLoadNamingTheObject) {
    World world;
    LogCapture log;
    Log::SetEchoToStderr(false);
    SceneBuilder builder(world, world.activeScene());
    // 3.4e38 still fits in a float, so a test for finite values would let it through; it takes the
    // upper mass limit to refuse it.
    ASSERT_TRUE(builder.ReadText(R"({"objects": [{"name": "Heavy", "position": [0, 10, 0], "components": [
        {"type": "Rigidbody", "mass": 3.4e38}, {"type": "SphereCollider"}]}]})",
                                 "Heavy.json"));
    builder.Finish();
    // One second of fall is about 4.9 m, so a body that moves at all ends clearly below its start
    // at 10 m.
    for (int frame = 0; frame < 30; ++frame) {
        world.Frame(1.0f / 30);
    }
    Log::SetEchoToStderr(true);
    Object* heavy = world.Find("Heavy");
    ASSERT_NE(heavy, nullptr);
    // The fallback is written to the component itself, so code that reads mass sees the value in
    // use.
    EXPECT_EQ(heavy->GetComponent<Rigidbody>()->mass, 1);
    EXPECT_TRUE(Finite(heavy->transform().position()));
    EXPECT_LT(heavy->transform().position().y, 10) << "it falls like any other body";
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.All();
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "Rigidbody on \"Heavy\": mass 3.4e+38 kg must be above 0 and at most 1e+06 kg; using 1 kg"))
        << log.All();
}
