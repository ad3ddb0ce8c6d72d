// The adapter between the controls, the instruments and the flight model, and the rotor-speed scaler.

#include "game/flight/Aircraft.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/controls/JoystickController.h"
#include "game/flight/FlapsController.h"
#include "game/flight/RMPEngine.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 30;

class AircraftAdapter : public ::testing::Test {
protected:
    // A helicopter root with a body (no gravity, so it keeps the velocity a test gives it), the flight model
    // and the adapter.
    void SetUp() override {
        heli = world.CreateObject("Heli");
        body = heli->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        chopper = heli->AddComponent<game::ChopperController>();
        aircraft = heli->AddComponent<game::Aircraft>();
    }

    engine::World world;
    engine::Object* heli = nullptr;
    engine::Rigidbody* body = nullptr;
    game::ChopperController* chopper = nullptr;
    game::Aircraft* aircraft = nullptr;
};

TEST_F(AircraftAdapter, CopiesTheStickOnlyOnceItHasFoundTheFlightModel) {
    aircraft->inputNose = 0.5f;
    aircraft->inputAileron = -0.25f;
    aircraft->inputRudder = 1;
    aircraft->setThrottle(0.7f);
    world.Frame(kFrame);
    EXPECT_EQ(chopper->pitchInput, 0);
    EXPECT_EQ(chopper->motorInputNext, 0);
    EXPECT_EQ(aircraft->chopper.Get(), nullptr);
    for (int i = 0; i < 4; ++i) {
        world.Frame(kFrame);
    }
    ASSERT_EQ(aircraft->chopper.Get(), chopper) << "found 0.1 s after the start";
    EXPECT_FALSE(aircraft->IsInvoking("getChopper"));
    world.Frame(kFrame);
    EXPECT_EQ(chopper->pitchInput, 0.5f);
    EXPECT_EQ(chopper->rollInput, -0.25f);
    EXPECT_EQ(chopper->yawInput, 1);
    aircraft->setThrottle(0.7f);
    EXPECT_EQ(chopper->motorInputNext, 0.7f);
}

TEST_F(AircraftAdapter, InstrumentsReadHorizontalSpeedHeightAndClimbInFeetPerMinute) {
    heli->transform().SetPosition({10, 120, -4});
    const std::pair<engine::Vec3, std::pair<float, float>> cases[] = {
        {{0, 5, 0}, {0, 984}}, {{3, -2, 4}, {5, -393.6f}}, {{-6, 0, 8}, {10, 0}}};
    for (const auto& [velocity, reading] : cases) {
        body->velocity = velocity;
        EXPECT_NEAR(aircraft->GetAirspeedKnots(), reading.first, 1e-4f);
        EXPECT_NEAR(aircraft->GetRateOfClimbFPM(), reading.second, 1e-3f);
    }
    EXPECT_EQ(aircraft->getAltitude(), 120);
    world.Destroy(body);
    world.Frame(kFrame);
    EXPECT_EQ(aircraft->GetAirspeedKnots(), 0);
    EXPECT_EQ(aircraft->GetRateOfClimbFPM(), 0);
}

// At the idle spin of 15 degrees per step and full scale 500 the object grows by 0.03 of maxScale; it is
// updated at most once per 0.05 s of physics time (every third 0.02 s step).
TEST_F(AircraftAdapter, TheRotorScalerGrowsWithRotorSpeedInSmallJumps) {
    engine::Object* disc = world.CreateObject("Disc", &heli->transform());
    disc->transform().SetLocalScale({2, 1, 2});
    auto* scaler = disc->AddComponent<game::RMPEngine>();
    scaler->maxScale = 10;
    scaler->axisScale = {1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        world.Frame(0.02f);
    }
    ASSERT_EQ(aircraft->chopper.Get(), chopper);
    chopper->SetEnabled(false); // the rotor speed stays where the test puts it
    chopper->maxRPM = 500;
    chopper->PropellerRPM = 15;
    scaler->ctrlTime = 0;
    const engine::Vec3 before = disc->transform().localScale();
    int steps = 0;
    while (disc->transform().localScale() == before && steps < 10) {
        world.Frame(0.02f);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_NEAR(disc->transform().localScale().x, 2 + 0.03f * 10, 1e-4f);
    EXPECT_EQ(disc->transform().localScale().y, 1);
    EXPECT_NEAR(disc->transform().localScale().z, 2.3f, 1e-4f);
    chopper->PropellerRPM = 500;
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_NEAR(disc->transform().localScale().x, 2.3f, 1e-4f) << "no update before 0.05 s have passed";
    world.Frame(0.02f);
    EXPECT_NEAR(disc->transform().localScale().x, 12, 1e-4f);
}

TEST(FlapsSlider, AChangeWithNoFingerOnItClaimsNoTouch) {
    engine::World world;
    auto* flaps = world.CreateObject("Flaps")->AddComponent<game::FlapsController>();
    EXPECT_EQ(game::FlapsController::instance().Get(), flaps);
    flaps->OnValueChange();
    EXPECT_EQ(game::JoystickController::hitCount(), 0);
}

} // namespace
