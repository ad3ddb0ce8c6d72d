// Scenes on the physics server: contacts, forces, triggers, ray casts, layers, mass and centre of mass.

#include "engine/physics/PhysicsServer.h"

#include "engine/core/Log.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Runs small scenes on a physics server and checks the poses, velocities, contact and trigger
// events, and ray hits that come out. The helpers below fill in shape and body descriptions; a
// test creates bodies, adds shapes to them, applies forces or poses, calls Step with a fixed time
// step and then reads the results. Event lists describe the latest step alone, so tests that
// follow events over time read them after each Step. Every test builds its own servers, so no body
// or shape carries over from one test to another. Expected values are mostly worked out by hand
// from the masses, sizes and step length.
constexpr float kDt = 0.02f;
// The expected speeds rely on this being the gravity a new server applies, since no test sets
// gravity itself.
constexpr float kG = 9.81f;

// Sizes are half extents, so Box({0.5f, 0.5f, 0.5f}) is a 1 m cube. The position is relative to
// the body's frame, not to the world.
ShapeDesc Box(Vec3 half, Vec3 at = {}, int layer = 0) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.halfExtents = half;
    d.localPose.position = at;
    d.layer = layer;
    return d;
}

ShapeDesc Sphere(float radius, bool trigger = false) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    d.isTrigger = trigger;
    return d;
}

BodyDesc At(BodyType type, Vec3 position, float mass = 1.0f) {
    BodyDesc d;
    d.type = type;
    d.pose.position = position;
    d.mass = mass;
    return d;
}

// A 100 m square static slab whose top face is y = 0.
BodyId AddGround(PhysicsServer& physics, int layer = 0) {
    // The centre at y = -1 plus a half height of 1 puts the top face at y = 0, so a 1 m cube rests
    // with its centre at y = 0.5.
    BodyId ground = physics.CreateBody(At(BodyType::Static, {0, -1, 0}));
    physics.AddShape(ground, Box({50, 1, 50}, {}, layer));
    return ground;
}

int CountPhase(const std::vector<ContactEvent>& events, ContactPhase phase) {
    int n = 0;
    for (const ContactEvent& e : events) {
        // The comparison adds 1 for a match and 0 otherwise.
        n += e.phase == phase;
    }
    return n;
}

TEST(PhysicsServer, DroppedBoxBeginsOnceWithImpactSpeedAndEndsWhenLifted) {
    PhysicsServer physics;
    BodyId ground = AddGround(physics);
    // Falling 25 / (2 g) m brings the box to the ground at 5 m/s.
    float drop = 25.0f / (2 * kG);
    // The drop is about 1.27 m, and adding the half height of 0.5 makes it the distance from the
    // box's bottom face to the ground. The fall takes about 0.51 s, or 26 steps, well within the
    // 150 steps run below.
    BodyId box = physics.CreateBody(At(BodyType::Dynamic, {0, 0.5f + drop, 0}));
    ShapeId boxShape = physics.AddShape(box, Box({0.5f, 0.5f, 0.5f}));

    int begins = 0;
    int ends = 0;
    ContactEvent first;
    for (int i = 0; i < 150; ++i) {
        physics.Step(kDt);
        for (const ContactEvent& e : physics.GetContactEvents()) {
            // The right side of && runs only for Begin events, so begins counts exactly those, and
            // the first one is kept for the checks after the loop.
            if (e.phase == ContactPhase::Begin && begins++ == 0) {
                first = e;
            }
            ends += e.phase == ContactPhase::End;
        }
    }
    // Without a Begin event, first would hold only default values, so the test stops here if there
    // was none.
    ASSERT_EQ(begins, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(first.bodyA, ground);
    EXPECT_EQ(first.bodyB, box);
    EXPECT_EQ(first.shapeB, boxShape);
    // One step of gravity adds 9.81 * 0.02 = 0.196 m/s, so the speed found at the step of impact
    // can be off by about that much. The tolerance leaves room for it.
    EXPECT_NEAR(first.relativeVelocity.Length(), 5.0f, 0.25f);
    // The ground (A) meets the falling box (B): A moves up relative to B.
    EXPECT_GT(first.relativeVelocity.y, 4.5f);
    ASSERT_GT(first.pointCount, 0);
    // The normal points from B to A, here from the box down to the ground.
    EXPECT_NEAR(first.points[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(physics.GetPose(box).position.y, 0.5f, 0.02f);

    // Moving the box to y = 3 leaves 2.5 m of air under it, so the next step can only end the old
    // contact. In the step after that it is still falling, and the list must be empty again.
    physics.SetPose(box, {{0, 3, 0}, Quat::Identity()});
    physics.Step(kDt);
    EXPECT_EQ(CountPhase(physics.GetContactEvents(), ContactPhase::End), 1);
    EXPECT_EQ(CountPhase(physics.GetContactEvents(), ContactPhase::Begin), 0);
    physics.Step(kDt);
    EXPECT_TRUE(physics.GetContactEvents().empty());
}

// Gravity off, so only the pushes under test act.
BodyId FloatingBox(PhysicsServer& physics, Vec3 position, float mass = 2.0f) {
    BodyDesc d = At(BodyType::Dynamic, position, mass);
    d.useGravity = false;
    // Without angular drag, a spin given to the box keeps its rate, which the half-turn test
    // needs.
    d.angularDrag = 0;
    BodyId body = physics.CreateBody(d);
    physics.AddShape(body, Box({0.5f, 0.5f, 0.5f}));
    return body;
}

// At 0 degrees the push of m * g cancels gravity and the body hovers. At 90 degrees the same push
// acts along -x while gravity goes unopposed, so after 1 s both x and y reach -9.81 m/s.
TEST(PhysicsServer, OwnUpForceOfWeightHoversAndPushesSidewaysWhenTurnedOnItsSide) {
    struct Case {
        float rollDeg;  // turn about z before the test
        Vec3 expectedV; // velocity after 1 s, m/s
    };
    // A positive turn about z carries +y towards -x, so own up then points along -x.
    for (const Case& c : {Case{0, {0, 0, 0}}, Case{90, {-kG, -kG, 0}}}) {
        PhysicsServer physics;
        float mass = 3.0f;
        BodyId body = physics.CreateBody(At(BodyType::Dynamic, {0, 100, 0}, mass));
        physics.AddShape(body, Box({0.5f, 0.5f, 0.5f}));
        physics.SetAngularDrag(body, 0);
        physics.SetPose(body, {{0, 100, 0}, Quat::AngleAxis(c.rollDeg, Vec3::Forward())});
        // 50 steps of 0.02 s make the 1 s that the expected velocities assume.
        for (int i = 0; i < 50; ++i) {
            // A force acts for one step only, so it has to be added again before each Step.
            physics.AddRelativeForce(body, {0, mass * kG, 0});
            physics.Step(kDt);
        }
        Vec3 v = physics.GetVelocity(body);
        EXPECT_NEAR(v.x, c.expectedV.x, 1e-3f) << c.rollDeg;
        EXPECT_NEAR(v.y, c.expectedV.y, 1e-3f) << c.rollDeg;
        EXPECT_NEAR(v.z, c.expectedV.z, 1e-3f) << c.rollDeg;
    }
}

TEST(PhysicsServer, TurningTheBodyBeforeTheStepChangesWhereOwnAxisForcesAct) {
    PhysicsServer physics;
    BodyId body = FloatingBox(physics, {0, 10, 0});
    physics.AddRelativeForce(body, {0, 100, 0});
    // Turned after the force was added but before the step: the force follows the new orientation.
    physics.SetPose(body, {{0, 10, 0}, Quat::AngleAxis(90, Vec3::Forward())});
    physics.Step(kDt);
    Vec3 v = physics.GetVelocity(body);
    // 100 N on the 2 kg box gives 50 m/s^2, and over 0.02 s that is 1 m/s, along -x after the
    // turn. Had the force been turned into world axes when it was added, the speed would appear in
    // y instead.
    EXPECT_NEAR(v.x, -100.0f / 2.0f * kDt, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    // A force is used for one step only.
    physics.Step(kDt);
    EXPECT_NEAR(physics.GetVelocity(body).x, v.x, 1e-6f);
}

TEST(PhysicsServer, ForceModesScaleByMassAndStepAsDocumented) {
    struct Case {
        ForceMode mode;
        float dv; // velocity change from a push of 1 on a 2 kg body over one step, m/s
    };
    // With a push of 1 on 2 kg: Force gives 1 / 2 * 0.02 = 0.01, Acceleration ignores mass and
    // gives 0.02, Impulse ignores the step length and gives 0.5, and VelocityChange ignores both
    // and gives 1.
    for (const Case& c : {Case{ForceMode::Force, 0.5f * kDt}, Case{ForceMode::Acceleration, kDt},
                          Case{ForceMode::Impulse, 0.5f}, Case{ForceMode::VelocityChange, 1.0f}}) {
        PhysicsServer physics;
        BodyId body = FloatingBox(physics, {0, 10, 0});
        physics.AddForce(body, {1, 0, 0}, c.mode);
        physics.Step(kDt);
        EXPECT_NEAR(physics.GetVelocity(body).x, c.dv, 1e-5f) << static_cast<int>(c.mode);
    }
}

TEST(PhysicsServer, DragScalesVelocityEachStep) {
    PhysicsServer physics;
    BodyId body = FloatingBox(physics, {0, 10, 0});
    physics.SetLinearDrag(body, 5);
    physics.SetAngularDrag(body, 2);
    physics.SetVelocity(body, {10, 0, 0});
    physics.SetAngularVelocity(body, {0, 4, 0});
    physics.Step(kDt);
    // Drag divides the velocity by 1 + drag * dt: 10 / 1.1 = 9.09 m/s here and 4 / 1.04 = 3.85
    // rad/s for the spin. In this form strong drag can slow a body but never reverse it.
    EXPECT_NEAR(physics.GetVelocity(body).x, 10 / (1 + 5 * kDt), 1e-4f);
    EXPECT_NEAR(physics.GetAngularVelocity(body).y, 4 / (1 + 2 * kDt), 1e-4f);
}

TEST(PhysicsServer, MotionHoldsWhatTheVelocityAndCentreGettersGive) {
    PhysicsServer physics;
    BodyId body = FloatingBox(physics, {0, 10, 0});
    // A second box of equal size 2 m along x moves the centre of mass to the midpoint, (1, 0, 0).
    physics.AddShape(body, Box({0.5f, 0.5f, 0.5f}, {2, 0, 0}));
    physics.SetVelocity(body, {3, 0, 1});
    physics.SetAngularVelocity(body, {0, 2, 0});
    physics.Step(kDt);
    BodyMotion motion = physics.GetMotion(body);
    EXPECT_EQ(motion.velocity, physics.GetVelocity(body));
    EXPECT_EQ(motion.angularVelocity, physics.GetAngularVelocity(body));
    EXPECT_EQ(motion.centerOfMass, physics.GetCenterOfMass(body));
    // The centre is given in the body's own frame: the body sits near y = 10, yet the result has y
    // = 0.
    EXPECT_EQ(motion.centerOfMass, Vec3(1, 0, 0));
}

TEST(PhysicsServer, MassSetAfterCreationTakesEffect) {
    PhysicsServer physics;
    BodyId body = FloatingBox(physics, {0, 10, 0}, 1.0f);
    physics.SetMass(body, 4.0f);
    EXPECT_FLOAT_EQ(physics.GetMass(body), 4.0f);
    // 8 N on 4 kg gives 2 m/s^2, or 0.04 m/s after one step. The mass of 1 kg given at creation
    // would give 0.16.
    physics.AddForce(body, {8, 0, 0});
    physics.Step(kDt);
    EXPECT_NEAR(physics.GetVelocity(body).x, 2.0f * kDt, 1e-5f);

    // A heavier body shoves a lighter one harder: same closing speed, different outcome.
    auto pushed = [](float mass) {
        PhysicsServer p;
        BodyId hammer = FloatingBox(p, {0, 0, 0}, 1.0f);
        // Two 1 m cubes with centres 1.5 m apart leave a gap of 0.5 m, which 5 m/s closes in 0.1
        // s, or 5 steps. The 20 steps run below leave time for the push.
        BodyId target = FloatingBox(p, {1.5f, 0, 0}, 1.0f);
        p.SetMass(hammer, mass);
        p.SetVelocity(hammer, {5, 0, 0});
        for (int i = 0; i < 20; ++i) {
            p.Step(kDt);
        }
        return p.GetVelocity(target).x;
    };
    // If the two boxes moved on together, the target would reach 5 * 1 / 2 = 2.5 m/s with equal
    // masses and 5 * 10 / 11 = 4.5 m/s with the heavy hammer, so a margin of 1 m/s is well inside
    // the difference.
    EXPECT_GT(pushed(10.0f), pushed(1.0f) + 1.0f);
}

TEST(PhysicsServer, CentreOfMassSetLaterKeepsTheFrameAndTurnsTheBodyAboutTheNewCentre) {
    PhysicsServer physics;
    BodyId body = FloatingBox(physics, {5, 10, 0});
    EXPECT_EQ(physics.GetCenterOfMass(body), Vec3());
    physics.SetCenterOfMass(body, {1, 0, 0});
    EXPECT_EQ(physics.GetCenterOfMass(body), Vec3(1, 0, 0));
    physics.Step(kDt);
    // GetPose gives the body's frame, not its centre of mass. Moving the centre must not shift
    // that frame, even after a step has run.
    EXPECT_NEAR(Vec3::Distance(physics.GetPose(body).position, {5, 10, 0}), 0.0f, 1e-5f);

    // Spinning half a turn about y through the centre at (6, 10, 0) carries the frame's origin to (7, 10, 0).
    physics.SetAngularVelocity(body, {0, kPi, 0});
    // pi rad/s over 50 steps of 0.02 s is half a turn. The centre itself has no velocity, so it
    // stays put while the frame's origin swings round it.
    for (int i = 0; i < 50; ++i) {
        physics.Step(kDt);
    }
    Pose pose = physics.GetPose(body);
    EXPECT_NEAR(pose.position.x, 7.0f, 1e-2f);
    EXPECT_NEAR(pose.position.z, 0.0f, 1e-2f);
    EXPECT_NEAR(Quat::Angle(pose.rotation, Quat::AngleAxis(180, Vec3::Up())), 0.0f, 1.0f);

    // Back to the centre computed from the shapes: a single centred box puts it at the frame's origin.
    physics.ResetCenterOfMass(body);
    EXPECT_EQ(physics.GetCenterOfMass(body), Vec3());
}

TEST(PhysicsServer, CompoundBodyUsesEveryShapeAndAVolumeWeightedCentre) {
    PhysicsServer physics;
    BodyId ground = AddGround(physics);
    BodyId body = physics.CreateBody(At(BodyType::Dynamic, {0, 3, 0}));
    ShapeId big = physics.AddShape(body, Box({1, 0.5f, 1}, {-2, 0, 0}));
    ShapeId small = physics.AddShape(body, Box({0.5f, 0.5f, 0.5f}, {2, 0, 0}));
    // Volumes 4 and 1 m^3: the centre sits a fifth of the way from the big box to the small one.
    Vec3 center = physics.GetCenterOfMass(body);
    // (4 * -2 + 1 * 2) / 5 = -1.2. A plain average of the two positions would give 0.
    EXPECT_NEAR(center.x, -1.2f, 1e-5f);
    for (int i = 0; i < 150; ++i) {
        physics.Step(kDt);
    }
    // Resting on both boxes: level, the bottom faces on the ground.
    Pose pose = physics.GetPose(body);
    // Both boxes have a half height of 0.5 and no vertical offset, so the body rests with its
    // origin at 0.5. The centre at x = -1.2 lies between the two supports, which keeps it level.
    EXPECT_NEAR(pose.position.y, 0.5f, 0.02f);
    EXPECT_LT(Quat::Angle(pose.rotation, Quat::Identity()), 1.0f);

    RayHit hit;
    // The small box spans x from 1.5 to 2.5 and the big one from -3 to -1, so rays at x = 2 and x
    // = -2 tell them apart. The ray at x = 0 goes through the gap between them and reaches the
    // ground.
    ASSERT_TRUE(physics.Raycast({{2, 5, 0}, Vec3::Down()}, INFINITY, kAllLayers, hit));
    EXPECT_EQ(hit.shape, small);
    ASSERT_TRUE(physics.Raycast({{-2, 5, 0}, Vec3::Down()}, INFINITY, kAllLayers, hit));
    EXPECT_EQ(hit.shape, big);
    EXPECT_EQ(hit.body, body);
    ASSERT_TRUE(physics.Raycast({{0, 5, 0}, Vec3::Down()}, INFINITY, kAllLayers, hit));
    EXPECT_EQ(hit.body, ground);
}

TEST(PhysicsServer, ContactPointsNameTheCompoundChildThatTouches) {
    PhysicsServer physics;
    AddGround(physics);
    BodyId body = physics.CreateBody(At(BodyType::Dynamic, {0, 2, 0}));
    physics.AddShape(body, Box({0.5f, 0.5f, 0.5f}, {0, 1, 0}));
    // The sphere reaches 0.5 m below the origin while the box starts 0.5 m above it, so the sphere
    // lands first. It is added second, so an answer that simply named the body's first shape would
    // fail.
    ShapeId foot = physics.AddShape(body, Sphere(0.5f));
    ContactEvent begin;
    // The loop stops at the first event with contact points, so the checks look at the landing
    // itself and not at a later bounce.
    for (int i = 0; i < 100 && begin.pointCount == 0; ++i) {
        physics.Step(kDt);
        for (const ContactEvent& e : physics.GetContactEvents()) {
            begin = e;
        }
    }
    ASSERT_EQ(begin.phase, ContactPhase::Begin);
    EXPECT_EQ(begin.shapeB, foot);
    EXPECT_EQ(begin.points[0].shapeB, foot);
}

TEST(PhysicsServer, KinematicAndMovedStaticBodiesPushDynamicBodiesAndReportTheirSpeed) {
    // A static body that is moved by SetPose must push and report its speed just as a kinematic
    // one does, so both types run the same scene.
    for (BodyType mover : {BodyType::Kinematic, BodyType::Static}) {
        PhysicsServer physics;
        BodyId target = FloatingBox(physics, {0, 0, 0}, 1.0f);
        BodyId wall = physics.CreateBody(At(mover, {-2, 0, 0}));
        physics.AddShape(wall, Box({0.5f, 2, 2}));
        float speed = 3.0f;
        Vec3 relative;
        int begins = 0;
        for (int i = 1; i <= 40; ++i) {
            // The pose is computed from the step number and not added up, so rounding does not
            // build up. Each step moves the wall 0.06 m; its front face starts 1 m from the
            // target, so they meet after about 17 of the 40 steps.
            physics.SetPose(wall, {{-2 + speed * kDt * i, 0, 0}, Quat::Identity()});
            physics.Step(kDt);
            for (const ContactEvent& e : physics.GetContactEvents()) {
                if (e.phase == ContactPhase::Begin) {
                    ++begins;
                    // The velocity is that of A relative to B, and the wall can be on either side,
                    // so the sign is flipped when the wall is B. The result is always the wall
                    // relative to the target.
                    relative = e.bodyA == wall ? e.relativeVelocity : -e.relativeVelocity;
                }
            }
        }
        EXPECT_EQ(begins, 1) << static_cast<int>(mover);
        EXPECT_NEAR(relative.x, speed, 0.1f) << static_cast<int>(mover);
        EXPECT_GT(physics.GetVelocity(target).x, speed * 0.9f) << static_cast<int>(mover);
        // Nothing calls SetVelocity on the wall: its speed comes from the distance moved per step,
        // 0.06 m / 0.02 s = 3 m/s.
        EXPECT_NEAR(physics.GetVelocity(wall).x, speed, 1e-3f) << static_cast<int>(mover);
        // Being moved must not turn a static body into a kinematic one.
        EXPECT_EQ(physics.GetBodyType(wall), mover);
    }
}

TEST(PhysicsServer, AKinematicBodyWithItsShapeOffKeepsTheSpeedOfItsMovesAndCollidesWhereItIsWhenItComesBack) {
    PhysicsServer physics;
    // The target's near face is at x = 4.3. The car's front is 0.5 m ahead of its centre and gains
    // 0.1 m per step, so they meet near step 38, long after the shape is back on at step 20.
    BodyId target = FloatingBox(physics, {4.8f, 0, 0}, 1.0f);
    BodyId car = physics.CreateBody(At(BodyType::Kinematic, {0, 0, 0}));
    ShapeId shape = physics.AddShape(car, Box({0.5f, 0.5f, 0.5f}));
    const float speed = 5.0f;
    RayHit hit;
    for (int i = 1; i <= 60; ++i) {
        // The shape goes off before the fifth move, so steps 5 to 20 move a body with no enabled
        // shape.
        if (i == 5) {
            physics.SetShapeEnabled(shape, false);
        }
        physics.SetPose(car, {{speed * kDt * i, 0, 0}, Quat::Identity()});
        physics.Step(kDt);
        if (i == 20) {
            EXPECT_NEAR(physics.GetVelocity(car).x, speed, 1e-3f) << "moves without a shape still count";
            // The car's centre is at x = 2 after step 20, so this ray would hit its shape if it
            // were still enabled.
            EXPECT_FALSE(physics.Raycast({{2, 5, 0}, Vec3::Down()}, 10, kAllLayers, hit));
            EXPECT_NEAR(physics.GetVelocity(target).x, 0, 1e-6f)
                << "a body with its shape off pushes nothing";
            physics.SetShapeEnabled(shape, true);
        }
    }
    // After 60 steps of 0.1 m the car is at x = 6, and the pushed target is ahead of it, clear of
    // this ray.
    ASSERT_TRUE(physics.Raycast({{6, 5, 0}, Vec3::Down()}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.shape, shape);
    EXPECT_NEAR(physics.GetVelocity(car).x, speed, 1e-3f);
    EXPECT_GT(physics.GetVelocity(target).x, speed * 0.9f) << "back in the world where it had driven to";
}

TEST(PhysicsServer, AKinematicBodySlidingWithTheRotationItKeptReportsTheSpeedsOfAFreshSweepBitForBit) {
    // Each rotation is kept for a few slides, after a turn onto it.
    const Quat kept[] = {Quat::Euler(0, 33.3f, 0), Quat::Euler(0, 211.7f, 0), Quat::Euler(4, 97.1f, -2)};
    // Comparing bits is stricter than comparing floats: it also tells 0 from -0, so any difference
    // in the arithmetic shows.
    auto same = [](const Vec3& a, const Vec3& b) {
        return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
               std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
               std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
    };
    PhysicsServer driven;
    BodyId car = driven.CreateBody(At(BodyType::Kinematic, {0, 0, 0}));
    driven.AddShape(car, Box({1, 0.75f, 2.2f}));
    // Holds the pose the driven car has before its next move. It starts at the default pose, which
    // is also where the car is created.
    Pose last;
    int step = 0;
    for (const Quat& rotation : kept) {
        // The first pass turns the car onto the new rotation and the other three slide it without
        // turning. The step counter runs on across rotations, so the position keeps advancing.
        for (int i = 0; i < 4; ++i, ++step) {
            const Pose next{{1.7f * static_cast<float>(step), 0.01f, -0.9f * static_cast<float>(step)},
                            rotation};
            driven.SetPose(car, next);
            driven.Step(kDt);
            // The same sweep by a body that never swept before.
            PhysicsServer fresh;
            // The fresh body starts at the pose the driven one is leaving, so both make the same
            // move and differ only in their past.
            BodyDesc from = At(BodyType::Kinematic, last.position);
            from.pose.rotation = last.rotation;
            BodyId once = fresh.CreateBody(from);
            fresh.AddShape(once, Box({1, 0.75f, 2.2f}));
            fresh.SetPose(once, next);
            fresh.Step(kDt);
            EXPECT_TRUE(same(driven.GetVelocity(car), fresh.GetVelocity(once))) << "step " << step;
            EXPECT_TRUE(same(driven.GetAngularVelocity(car), fresh.GetAngularVelocity(once)))
                << "step " << step;
            // This has to come after the fresh body was built from the old pose; set earlier, that
            // body would not move at all.
            last = next;
        }
    }
}

TEST(PhysicsServer, TriggerReportsEnterAndExitOnceForASpherePassingThroughABox) {
    struct Case {
        bool sphereIsTrigger; // a trigger sphere through a solid box, or a solid sphere through a trigger box
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        PhysicsServer physics;
        BodyId box = physics.CreateBody(At(BodyType::Static, {0, 0, 0}));
        ShapeDesc boxShape = Box({1, 1, 1});
        // Exactly one of the two shapes is a trigger in each case.
        boxShape.isTrigger = !c.sphereIsTrigger;
        ShapeId boxId = physics.AddShape(box, boxShape);
        BodyDesc ball = At(c.sphereIsTrigger ? BodyType::Kinematic : BodyType::Dynamic, {-3, 0, 0});
        ball.useGravity = false;
        BodyId sphere = physics.CreateBody(ball);
        ShapeId sphereId = physics.AddShape(sphere, Sphere(0.5f, c.sphereIsTrigger));
        physics.SetVelocity(sphere, {2, 0, 0});

        // Stores the step number with a copy of each event, because the server's list changes with
        // the next step.
        std::vector<std::pair<int, TriggerEvent>> events;
        // 150 steps at 2 m/s cover 6 m, from x = -3 to x = 3, so the sphere passes right through
        // the box and out the other side.
        for (int i = 1; i <= 150; ++i) {
            if (c.sphereIsTrigger) {
                // The kinematic sphere is moved by hand along the path the dynamic one flies, 0.04
                // m per step.
                physics.SetPose(sphere, {{-3 + 2 * kDt * i, 0, 0}, Quat::Identity()});
            }
            physics.Step(kDt);
            for (const TriggerEvent& e : physics.GetTriggerEvents()) {
                events.emplace_back(i, e);
            }
            // A pair with a trigger in it must yield trigger events only, never contacts.
            EXPECT_TRUE(physics.GetContactEvents().empty());
        }
        ASSERT_EQ(events.size(), 2u) << c.sphereIsTrigger;
        EXPECT_EQ(events[0].second.phase, ContactPhase::Begin);
        EXPECT_EQ(events[1].second.phase, ContactPhase::End);
        EXPECT_EQ(events[0].second.triggerShape, c.sphereIsTrigger ? sphereId : boxId);
        EXPECT_EQ(events[0].second.otherShape, c.sphereIsTrigger ? boxId : sphereId);
        // The surfaces come within 2 cm after 1.48 m (0.74 s) and part by more than that after 4.52 m (2.26
        // s); a step of 4 cm and the dynamic sphere's one-step lag put the reports up to 0.04 s later.
        EXPECT_NEAR(events[0].first * kDt, 0.76f, 0.025f);
        EXPECT_NEAR(events[1].first * kDt, 2.28f, 0.025f);
        // Nothing stopped the sphere.
        EXPECT_NEAR(physics.GetPose(sphere).position.x, 3.0f, 1e-3f);
    }
}

TEST(PhysicsServer, RaycastFindsTheNearestRespectsTheLimitLayersAndTriggers) {
    PhysicsServer physics;
    BodyId wall = physics.CreateBody(At(BodyType::Static, {0, 0, 10}));
    physics.AddShape(wall, Box({5, 5, 0.5f}, {}, 3));
    BodyId near = physics.CreateBody(At(BodyType::Static, {0, 0, 5}));
    ShapeId nearShape = physics.AddShape(near, Box({1, 1, 0.5f}, {}, 4));
    BodyId cloud = physics.CreateBody(At(BodyType::Static, {0, 0, 2}));
    ShapeDesc cloudShape = Box({1, 1, 0.5f});
    cloudShape.isTrigger = true;
    ShapeId cloudId = physics.AddShape(cloud, cloudShape);
    Ray ray{{0, 0, 0}, Vec3::Forward()};

    // The last two fields matter only when hits is true. The front faces are at z = 1.5 for the
    // trigger, 4.5 for the near box and 9.5 for the wall, and the distances in the table follow
    // from these.
    struct Case {
        const char* name;
        float maxDistance;
        uint32_t mask;
        TriggerQuery triggers;
        bool hits;
        float distance;
        BodyId body;
    };
    const Case cases[] = {
        {"nearest of two", INFINITY, kAllLayers, TriggerQuery::Ignore, true, 4.5f, near},
        {"beyond the limit", 4.4f, kAllLayers, TriggerQuery::Ignore, false, 0, {}},
        {"just within the limit", 4.6f, kAllLayers, TriggerQuery::Ignore, true, 4.5f, near},
        {"nearer layer masked out", INFINITY, 1u << 3, TriggerQuery::Ignore, true, 9.5f, wall},
        {"every layer masked out", INFINITY, 0, TriggerQuery::Ignore, false, 0, {}},
        {"trigger asked for", INFINITY, kAllLayers, TriggerQuery::Collide, true, 1.5f, cloud},
    };
    for (const Case& c : cases) {
        RayHit hit;
        bool hits = physics.Raycast(ray, c.maxDistance, c.mask, hit, c.triggers);
        EXPECT_EQ(hits, c.hits) << c.name;
        if (hits && c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
            EXPECT_EQ(hit.body, c.body) << c.name;
            // The ray starts at the origin and runs along +z, so the hit point's z equals the
            // distance.
            EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.name;
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.name;
        }
    }
    RayHit hit;
    ASSERT_TRUE(physics.Raycast(ray, INFINITY, kAllLayers, hit, TriggerQuery::Collide));
    EXPECT_EQ(hit.shape, cloudId);
    // With no trigger argument the ray passes through triggers, so the near box is hit and not the
    // cloud in front of it.
    ASSERT_TRUE(physics.Raycast(ray, INFINITY, kAllLayers, hit));
    EXPECT_EQ(hit.shape, nearShape);
    // Moved since the last step: the ray sees the new place at once.
    physics.SetPose(near, {{0, 0, 3}, Quat::Identity()});
    ASSERT_TRUE(physics.Raycast(ray, INFINITY, kAllLayers, hit));
    // The box now spans z from 2.5 to 3.5. No Step has run since SetPose, so the query itself must
    // take the move into account.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST(PhysicsServer, LayerMatrixDecidesWhichShapesCollideEvenInsideACompound) {
    PhysicsServer physics;
    AddGround(physics, 1);
    // The pair is set as (1, 2) and read back as (2, 1), since a layer pair has no order.
    physics.SetLayerCollision(1, 2, false);
    EXPECT_FALSE(physics.GetLayerCollision(2, 1));
    BodyId ghost = physics.CreateBody(At(BodyType::Dynamic, {-5, 2, 0}));
    physics.AddShape(ghost, Box({0.5f, 0.5f, 0.5f}, {}, 2));
    // A compound with one shape that collides (layer 0, hanging 1 m lower) and one that does not.
    BodyId mixed = physics.CreateBody(At(BodyType::Dynamic, {5, 3, 0}));
    physics.AddShape(mixed, Box({0.5f, 0.5f, 0.5f}, {0, 0, 0}, 2));
    physics.AddShape(mixed, Box({0.5f, 0.5f, 0.5f}, {0, -1, 0}, 0));
    for (int i = 0; i < 100; ++i) {
        physics.Step(kDt);
    }
    // The slab's bottom is at y = -2, so a cube with its centre below -3 has gone right through
    // it.
    EXPECT_LT(physics.GetPose(ghost).position.y, -3.0f);
    // The lower box's bottom face is 1.5 m below the body's origin, so the body comes to rest at
    // 1.5. If the first shape's layer decided for the whole body, it would fall through like the
    // ghost.
    EXPECT_NEAR(physics.GetPose(mixed).position.y, 1.5f, 0.02f);
}

TEST(PhysicsServer, DisablingAShapeEndsItsContactsAndLetsThingsThrough) {
    PhysicsServer physics;
    BodyId ground = AddGround(physics);
    // A platform on the same body, its top 2.1 m up.
    ShapeId platform = physics.AddShape(ground, Box({5, 0.1f, 5}, {0, 3, 0}));
    BodyId box = physics.CreateBody(At(BodyType::Dynamic, {0, 3, 0}));
    physics.AddShape(box, Box({0.5f, 0.5f, 0.5f}));
    for (int i = 0; i < 50; ++i) {
        physics.Step(kDt);
    }
    // The platform's top at 2.1 plus the box's half height of 0.5 gives 2.6.
    EXPECT_NEAR(physics.GetPose(box).position.y, 2.6f, 0.02f);

    physics.SetShapeEnabled(platform, false);
    EXPECT_FALSE(physics.GetShapeDesc(platform).enabled);
    std::vector<ContactPhase> phases;
    for (int i = 0; i < 100; ++i) {
        physics.Step(kDt);
        for (const ContactEvent& e : physics.GetContactEvents()) {
            phases.push_back(e.phase);
        }
    }
    // Comparing the whole list checks order as well as count: the platform contact ends first,
    // then the ground contact begins. A resting contact adds no events of its own.
    EXPECT_EQ(phases, (std::vector<ContactPhase>{ContactPhase::End, ContactPhase::Begin}));
    EXPECT_NEAR(physics.GetPose(box).position.y, 0.5f, 0.02f);
}

TEST(PhysicsServer, RemovingBodiesReportsEndsAndTurningABodyStaticLeavesItInPlace) {
    PhysicsServer physics;
    BodyId ground = AddGround(physics);
    // The box starts with its bottom face exactly on the ground, so the very first step already
    // begins the contact.
    BodyId box = physics.CreateBody(At(BodyType::Dynamic, {0, 0.5f, 0}));
    physics.AddShape(box, Box({0.5f, 0.5f, 0.5f}));
    physics.Step(kDt);
    ASSERT_EQ(CountPhase(physics.GetContactEvents(), ContactPhase::Begin), 1);

    // Frozen mid-flight: a static body stays where it was and catches what falls on it.
    BodyId flier = physics.CreateBody(At(BodyType::Dynamic, {10, 20, 0}));
    physics.AddShape(flier, Box({1, 0.5f, 1}));
    physics.SetVelocity(flier, {0, 5, 0});
    for (int i = 0; i < 10; ++i) {
        physics.Step(kDt);
    }
    float frozenAt = physics.GetPose(flier).position.y;
    physics.SetBodyType(flier, BodyType::Static);
    // The rider's bottom face starts 1 m above the flier's top. Two half heights of 0.5 put its
    // resting place 1 m above the frozen centre.
    BodyId rider = physics.CreateBody(At(BodyType::Dynamic, {10, frozenAt + 2, 0}));
    physics.AddShape(rider, Box({0.5f, 0.5f, 0.5f}));
    for (int i = 0; i < 100; ++i) {
        physics.Step(kDt);
    }
    EXPECT_FLOAT_EQ(physics.GetPose(flier).position.y, frozenAt);
    EXPECT_NEAR(physics.GetPose(rider).position.y, frozenAt + 1.0f, 0.02f);

    physics.DestroyBody(box);
    EXPECT_FALSE(physics.IsValid(box));
    // The end of the contact is reported by the step after the removal and still carries the
    // destroyed body's id, so a listener can match it to the Begin it saw.
    physics.Step(kDt);
    // The rider's contact with the flier began in an earlier step, so the removed box accounts for
    // the only event here.
    ASSERT_EQ(physics.GetContactEvents().size(), 1u);
    const ContactEvent& end = physics.GetContactEvents()[0];
    EXPECT_EQ(end.phase, ContactPhase::End);
    EXPECT_EQ(end.bodyA, ground);
    EXPECT_EQ(end.bodyB, box);
}

TEST(PhysicsServer, StaticTriangleMeshCarriesBodiesAndStopsRays) {
    PhysicsServer physics;
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Two triangles share the diagonal from corner 0 to corner 2 and form a 20 m square. Both are
    // wound so that the cross product of their edges, taken in index order, points up.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    BodyId ground = physics.CreateBody(At(BodyType::Static, {}));
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    d.mesh = mesh;
    ShapeId meshShape = physics.AddShape(ground, d);
    ASSERT_TRUE(meshShape);
    BodyId box = physics.CreateBody(At(BodyType::Dynamic, {0, 2, 0}));
    physics.AddShape(box, Box({0.5f, 0.5f, 0.5f}));
    int begins = 0;
    for (int i = 0; i < 100; ++i) {
        physics.Step(kDt);
        begins += CountPhase(physics.GetContactEvents(), ContactPhase::Begin);
    }
    // The box lands across the shared diagonal and so touches both triangles, yet the pair of
    // shapes must begin only one contact.
    EXPECT_EQ(begins, 1);
    EXPECT_NEAR(physics.GetPose(box).position.y, 0.5f, 0.03f);
    RayHit hit;
    // The point x = 5, z = 5 lies exactly on the shared diagonal, so this also checks that a ray
    // cannot slip between the two triangles.
    ASSERT_TRUE(physics.Raycast({{5, 3, 5}, Vec3::Down()}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.shape, meshShape);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST(PhysicsServer, SameInputsGiveTheSameRun) {
    // Each run builds a new server, so equal results can come only from equal inputs and not from
    // state left behind.
    auto run = [] {
        PhysicsServer physics;
        AddGround(physics);
        std::vector<BodyId> boxes;
        for (int i = 0; i < 10; ++i) {
            // Each cube starts 0.1 m above the one below and shifted sideways by 0.3 m in x and
            // 0.1 m in z, so the pile leans and has many contacts, where any change in solving
            // order would show.
            BodyId b = physics.CreateBody(At(BodyType::Dynamic, {0.3f * i, 1.0f + 1.1f * i, 0.1f * i}));
            physics.AddShape(b, Box({0.5f, 0.5f, 0.5f}));
            boxes.push_back(b);
        }
        for (int i = 0; i < 200; ++i) {
            physics.Step(kDt);
        }
        std::vector<Pose> poses;
        for (BodyId b : boxes) {
            poses.push_back(physics.GetPose(b));
        }
        return poses;
    };
    // The poses are compared with == and no tolerance.
    EXPECT_EQ(run(), run());
}

TEST(PhysicsServer, BadInputGetsAnErrorLineAndChangesNothing) {
    // The errors below are expected, so they are kept out of the test output. The setting is
    // shared by the whole process, and the last line turns it back on.
    Log::SetEchoToStderr(false);
    PhysicsServer physics;
    BodyId body = FloatingBox(physics, {0, 0, 0});
    struct Case {
        const char* expected; // text of the error line
        ShapeDesc desc;
    };
    // A layer mask is 32 bits wide, so layers run from 0 to 31 and 32 is the first one out of
    // range.
    ShapeDesc badLayer = Box({1, 1, 1}, {}, 32);
    ShapeDesc flatBox = Box({1, 0, 1});
    ShapeDesc noMesh;
    noMesh.type = ShapeType::Mesh;
    ShapeDesc brokenMesh = noMesh;
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // There are three vertices, so the valid indices are 0 to 2 and 3 points past the end.
    mesh->indices = {0, 1, 3};
    brokenMesh.mesh = mesh;
    ShapeDesc zeroRotation = Box({1, 1, 1});
    // A quaternion of length zero cannot be normalized and stands for no rotation at all.
    zeroRotation.localPose.rotation = Quat(0, 0, 0, 0);
    for (const Case& c : {Case{"layer 32", badLayer}, Case{"half extents", flatBox},
                          Case{"whole number of triangles", noMesh}, Case{"index 3", brokenMesh},
                          Case{"rotation is zero", zeroRotation}}) {
        // A new capture for each case keeps one case's error line from satisfying the next.
        LogCapture log;
        EXPECT_FALSE(physics.AddShape(body, c.desc)) << c.expected;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected)) << log.All();
    }
    LogCapture log;
    physics.SetMass(body, -1);
    // Still the 2 kg that FloatingBox gives by default.
    EXPECT_FLOAT_EQ(physics.GetMass(body), 2.0f);
    physics.SetPose(body, {{NAN, 0, 0}, Quat::Identity()});
    EXPECT_EQ(physics.GetPose(body).position, Vec3());
    physics.DestroyBody(body);
    physics.SetVelocity(body, {1, 0, 0});
    // Reading a destroyed body logs an error and returns zero motion.
    EXPECT_EQ(physics.GetMotion(body).velocity, Vec3());
    EXPECT_FALSE(physics.AddShape(body, Box({1, 1, 1})));
    physics.Step(NAN);
    RayHit hit;
    EXPECT_FALSE(physics.Raycast({{0, 0, 0}, Vec3()}, 1, kAllLayers, hit));
    // One line for each bad call since this capture began: the negative mass, the NaN pose, then
    // SetVelocity, GetMotion and AddShape on the destroyed body, the NaN step, and the ray without
    // a direction. Adding a bad call above changes this count.
    EXPECT_EQ(log.Count(LogLevel::Error), 7) << log.All();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no body with id")) << log.All();
    Log::SetEchoToStderr(true);
}

} // namespace
} // namespace engine
