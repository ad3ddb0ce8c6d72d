// The flight model on a real body: a helicopter of known mass with no gravity and no drag, so that the force
// of one physics step reads back from its change of velocity.

#include "game/flight/ChopperController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/support/ParamNames.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::Quat;
using engine::Vec3;
using game::ChopperController;

constexpr float kStep = 0.02f;   // physics step and frame length, s
constexpr float kMass = 1000.0f; // kg

class ChopperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChopperController::isLanded() = false;
        heli = Spawn("Heli", {0, 100, 0});
    }

    // A helicopter body with one box collider on a child and rotor objects, floating free.
    ChopperController* Spawn(const std::string& name, Vec3 position) {
        engine::Object* root = world.CreateObject(name);
        root->transform().SetPosition(position);
        body = root->AddComponent<engine::Rigidbody>();
        body->mass = kMass;
        body->drag = 0;
        body->angularDrag = 0;
        body->useGravity = false;
        engine::Object* hull = world.CreateObject("Hull", &root->transform());
        hull->AddComponent<engine::BoxCollider>()->size = {2, 1, 4};
        auto* c = root->AddComponent<ChopperController>();
        engine::Object* main = world.CreateObject("MainRotor", &root->transform());
        engine::Object* tail = world.CreateObject("TailRotor", &root->transform());
        main->SetActive(false);
        tail->SetActive(false);
        c->MainPropeller = main;
        c->TailPropeller = tail;
        return c;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kStep);
        }
    }

    // Runs one frame (one physics step) and returns the world force that acted on the body, N.
    Vec3 StepForce() {
        Vec3 before = body->velocity;
        world.Frame(kStep);
        return (body->velocity - before) * (kMass / kStep);
    }

    // Lets the component start, then switches its engine on at once.
    void Running() {
        Frames(1);
        heli->engineRunning = true;
    }

    engine::World world;
    ChopperController* heli = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(ChopperTest, CentreOfMassIsTheMarkerScaledByTheObject) {
    engine::Object* com = world.CreateObject("COM", &heli->transform());
    com->transform().SetLocalPosition({0, 1, 2});
    heli->COM = &com->transform();
    heli->transform().SetLocalScale({2, 3, 0.5f});
    Frames(1);
    EXPECT_EQ(body->centerOfMass, Vec3(0, 3, 1));
}

TEST_F(ChopperTest, EngineBootsAfterItsBootTimeWithTheRotorsShown) {
    Frames(1);
    EXPECT_TRUE(heli->MainPropeller->activeSelf());
    EXPECT_TRUE(heli->TailPropeller->activeSelf());
    Frames(93); // 1.88 s
    EXPECT_FALSE(heli->engineRunning);
    EXPECT_EQ(StepForce().y, 0);
    Frames(10); // 2.08 s
    EXPECT_TRUE(heli->engineRunning);
    EXPECT_NEAR(StepForce().y, heli->idleEngineTorque, 1);
}

// Before the first throttle change the collective is exactly 0 and the idle lift acts at any speed.
TEST_F(ChopperTest, IdleLiftActsWhateverTheVerticalSpeed) {
    Running();
    for (float vy : {-8.0f, 0.0f, 15.0f, 30.0f}) {
        body->velocity = {0, vy, 0};
        EXPECT_NEAR(StepForce().y, 5000, 1) << "vertical speed " << vy;
    }
}

struct LiftCase {
    float collective; // motorInput, held
    float vy;         // upward speed, m/s
    float lift;       // expected, N
};

class LiftTest : public ChopperTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(LiftTest, CollectiveLiftStopsAtTheRaisingSpeedLimit) {
    const LiftCase& c = GetParam();
    Running();
    heli->motorInput = heli->motorInputNext = c.collective;
    body->velocity = {0, c.vy, 0};
    EXPECT_NEAR(StepForce().y, c.lift, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiftTest,
                         ::testing::Values(LiftCase{0.5f, 14.9f, 25000}, LiftCase{0.5f, 15, 0},
                                           LiftCase{0.5f, 20, 0}, LiftCase{0.01f, -3, 500},
                                           LiftCase{0, 20, 5000}),
                         [](const ::testing::TestParamInfo<LiftCase>& info) {
                             const auto& p = info.param;
                             return "Collective" + gametest::Number(p.collective) + "Climbing" +
                                    gametest::Number(p.vy) + "Ms";
                         });

TEST_F(ChopperTest, LiftActsAlongTheHelicoptersOwnUpAxis) {
    Running();
    heli->motorInput = heli->motorInputNext = 1;
    heli->transform().SetRotation(Quat::Euler(0, 0, 30));
    Vec3 f = StepForce();
    // Banked 30 degrees to the left, the lift leans left. The bank's own yaw noses the helicopter down a
    // little, and that pitch costs its penalty.
    EXPECT_NEAR(f.x, -50000 * std::sin(30 * engine::kDeg2Rad), 5);
    EXPECT_GT(heli->fallG, 0);
    EXPECT_NEAR(f.y, 50000 * std::cos(30 * engine::kDeg2Rad) - heli->fallG, 5);
}

// The collective moves 0.3 per second of game time, whatever the frame rate, and ends exactly on its target:
// one digit key gives one collective.
TEST_F(ChopperTest, CollectiveRampsPerSecondAndEndsExactlyOnItsTarget) {
    heli->motorInputNext = 0.5f;
    Frames(50); // 1 s at 50 frames per second
    EXPECT_NEAR(heli->motorInput, 0.3f, 1e-4f);
    Frames(40);
    EXPECT_EQ(heli->motorInput, 0.5f);

    for (float frame : {1 / 30.0f, 1 / 120.0f}) {
        heli->motorInput = 0;
        heli->motorInputNext = 1;
        const int frames = static_cast<int>(std::lround(1 / frame));
        for (int i = 0; i < frames; ++i) {
            world.Frame(frame);
        }
        EXPECT_NEAR(heli->motorInput, 0.3f, 1e-3f) << "one second at " << 1 / frame << " frames per second";
    }

    heli->motorInputNext = 0;
    Frames(100);
    EXPECT_EQ(heli->motorInput, 0) << "back down to exactly 0: the idle lift again";
    heli->engineRunning = true;
    body->velocity = Vec3::Zero();
    EXPECT_NEAR(StepForce().y, heli->idleEngineTorque, 1);
}

TEST_F(ChopperTest, RotorSpinFollowsTheCollectiveAndNeverDropsBelowOne) {
    Frames(1);
    EXPECT_EQ(heli->PropellerRPM, 1);
    EXPECT_EQ(heli->maxRPM, 500);
    Frames(100);
    EXPECT_NEAR(heli->PropellerRPM, 15, 0.35f);
    heli->motorInputNext = 1;
    Frames(200);
    EXPECT_NEAR(heli->PropellerRPMNext, heli->motorInput * 10 + 15, 1e-4f);
    EXPECT_NEAR(heli->PropellerRPM, heli->PropellerRPMNext, 0.35f);
}

TEST_F(ChopperTest, AttitudeIsFrozenWhileTouchingButLiftStillActs) {
    Running();
    ChopperController::isLanded() = true;
    Quat before = heli->transform().rotation();
    heli->rollInput = heli->pitchInput = heli->yawInput = 1;
    EXPECT_NEAR(StepForce().y, 5000, 1);
    EXPECT_EQ(heli->transform().rotation(), before);
    EXPECT_EQ(heli->rollInput, 0);
    EXPECT_EQ(heli->pitchInput, 0);
    EXPECT_EQ(heli->yawInput, 0);
}

TEST_F(ChopperTest, InputsTurnTheObjectAboutItsOwnAxesAndAreClamped) {
    Running();
    heli->rollInput = 5;
    heli->pitchInput = -0.5f;
    Frames(1);
    EXPECT_EQ(heli->rollInput, 1);
    EXPECT_EQ(heli->pitchInput, -0.5f);
    Quat expected = Quat::Euler(0, 0, 1) * Quat::Euler(-0.5f, 0, 0);
    EXPECT_LT(Quat::Angle(heli->transform().rotation(), expected), 0.01f);
}

struct BankCase {
    float bankZ;  // local Euler angle about z, degrees in [0, 360)
    float yawIn;  // yawInput before the step
    float yawOut; // yawInput after the step
};

class BankTest : public ChopperTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankTest, BankingAddsYawBeyondTwoAndAHalfDegrees) {
    const BankCase& c = GetParam();
    Running();
    heli->transform().SetRotation(Quat::Euler(0, 0, c.bankZ));
    heli->yawInput = c.yawIn;
    Frames(1);
    EXPECT_NEAR(heli->yawInput, c.yawOut, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BankTest,
                         ::testing::Values(BankCase{2.5f, 0.4f, 0.4f}, BankCase{357.5f, 0.4f, 0.4f},
                                           BankCase{2.6f, 0.4f, -2.6f / 180 * 3 + 0.2f},
                                           BankCase{357.4f, 0.4f, 2.6f / 180 * 3 + 0.2f}, BankCase{60, 0, -1},
                                           BankCase{90, 0.4f, -1}, BankCase{200, 0, 1}),
                         [](const ::testing::TestParamInfo<BankCase>& info) {
                             const auto& p = info.param;
                             return "Bank" + gametest::Number(p.bankZ) + "DegreesYaw" +
                                    gametest::Number(p.yawIn);
                         });

struct YawCase {
    float bankZ;     // degrees about z: 0 upright, 180 upside down, 90 on its side
    float ownYawDeg; // expected turn about the helicopter's own y axis in one step
};

class YawTest : public ChopperTest, public ::testing::WithParamInterface<YawCase> {};

// Upside down the yaw input turns the other way about the helicopter's own axis; on its side not at all.
TEST_P(YawTest, YawScalesWithTheWorldUpComponentOfTheUpAxis) {
    const YawCase& c = GetParam();
    Running();
    Quat start = Quat::Euler(0, 0, c.bankZ);
    heli->transform().SetRotation(start);
    heli->yawInput = 1;
    Frames(1);
    Quat turned = start.Inverse() * heli->transform().rotation();
    EXPECT_LT(Quat::Angle(turned, Quat::AngleAxis(c.ownYawDeg, Vec3::Up())), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, YawTest, ::testing::Values(YawCase{0, 1}, YawCase{180, -1}, YawCase{90, 0}),
                         [](const ::testing::TestParamInfo<YawCase>& info) {
                             const auto& p = info.param;
                             return "Bank" + gametest::Number(p.bankZ) + "Degrees";
                         });

class PitchTest : public ChopperTest, public ::testing::WithParamInterface<float> {};

TEST_P(PitchTest, PitchPenaltyIsSymmetric) {
    float pitch = GetParam();
    Frames(1);
    heli->transform().SetRotation(Quat::Euler(pitch, 0, 0));
    float down = -StepForce().y;
    EXPECT_NEAR(heli->pitchRate, pitch, 1e-3f);
    EXPECT_NEAR(heli->fallG, std::fabs(pitch) * 500, 0.5f);
    EXPECT_NEAR(down, std::fabs(pitch) * 500, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PitchTest, ::testing::Values(10.0f, -10.0f, 0.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             const auto& p = info.param;
                             return "Pitch" + gametest::Number(p) + "Degrees";
                         });

TEST_F(ChopperTest, AltitudeSpeedIsTheUpwardSpeedInOwnAxes) {
    heli->transform().SetRotation(Quat::Euler(0, 0, 90));
    body->velocity = {-4, 3, 0};
    Frames(1);
    EXPECT_NEAR(heli->altitudeSpeed, 4, 1e-4f);
}

// One flag for every helicopter: any contact's end clears it, even with another contact left, and a new
// helicopter finds it as the last one left it.
TEST_F(ChopperTest, LandedFlagIsSharedAndClearedByAnyContactEnd) {
    body->useGravity = true;
    heli->transform().SetPosition({0, 1, 0});
    engine::Object* left = world.CreateObject("Left");
    left->transform().SetPosition({-1, 0, 0});
    left->AddComponent<engine::BoxCollider>()->size = {1.5f, 1, 8};
    engine::Object* right = world.CreateObject("Right");
    right->transform().SetPosition({1, 0, 0});
    auto* rightBox = right->AddComponent<engine::BoxCollider>();
    rightBox->size = {1.5f, 1, 8};
    Frames(50);
    EXPECT_TRUE(ChopperController::isLanded());

    rightBox->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(ChopperController::isLanded());
    Frames(5);
    EXPECT_FALSE(ChopperController::isLanded()); // still resting on the left box

    Spawn("Second", {0, 50, 0});
    Frames(1);
    EXPECT_FALSE(ChopperController::isLanded());
}

TEST_F(ChopperTest, BreakAircraftStopsTheBodyOnce) {
    body->useGravity = true;
    body->velocity = {10, 5, 0};
    body->angularVelocity = {1, 0, 0};
    Frames(1);
    heli->breakAircraft();
    EXPECT_EQ(body->velocity, Vec3::Zero());
    EXPECT_EQ(body->angularVelocity, Vec3::Zero());
    Frames(10);
    EXPECT_LT(body->velocity.y, -1);
}

// Pinned, the helicopter is stopped every 0.05 s, so it never gathers more than 0.05 s of falling speed.
TEST_F(ChopperTest, PinnedHelicopterIsStoppedAgainAndAgain) {
    body->useGravity = true;
    body->velocity = {10, 0, 0};
    Frames(1);
    heli->stopafterland();
    float fastest = 0;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        fastest = std::max(fastest, body->velocity.Length());
    }
    EXPECT_GT(fastest, 0.3f);
    EXPECT_LT(fastest, 9.81f * 0.07f);
}

} // namespace
