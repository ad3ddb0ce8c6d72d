// The flight HUD's instruments as the game loads them, watching an aircraft held at 25 m, nose down 10
// degrees, banked 20 degrees to the left, at a quarter of the rotor's full scale: the flat dials and labels,
// and the three gauges that the instrument camera draws into the HUD's strip, read the way a pilot expects.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "game/flight/Aircraft.h"
#include "game/flight/ChopperController.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using engine::Object;
using engine::Vec3;

class HudInstruments : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Screen::SetSize(1280, 720);
        Object* plane = world.CreateObject("Aircraft");
        plane->transform().SetPositionAndRotation({0, 25, 0}, engine::Quat::Euler(10, 0, 20));
        auto* body = plane->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->isKinematic = true;
        chopper = plane->AddComponent<game::ChopperController>();
        chopper->SetEnabled(false);
        chopper->maxRPM = 500;
        chopper->PropellerRPM = 125;
        plane->AddComponent<game::Aircraft>();
        engine::LogCapture log;
        std::string error;
        Object* hud = engine::Resources::LoadTemplate("HUD", &error);
        ASSERT_NE(hud, nullptr) << error;
        world.Instantiate(*hud);
        for (int i = 0; i < 75; ++i) {
            world.Frame(0.02f);
        }
        EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Instrument")) << log.All();
    }

    Object& Find(const char* path) { return *world.Find(std::string("HUD(Clone)/") + path); }

    // Where a point in an object's own axes shows on the screen through the instrument camera, pixels.
    Vec3 Seen(const char* path, Vec3 local) {
        auto* camera = Find("InstrumentRig/InstrumentCamera").GetComponent<engine::Camera>();
        return camera->WorldToScreenPoint(Find(path).transform().TransformPoint(local));
    }

    engine::World world;
    game::ChopperController* chopper = nullptr;
};

TEST_F(HudInstruments, FlatDialsAndLabelsShowHeightAndSpeed) {
    EXPECT_EQ(Find("Instruments/Altimeter/Label").GetComponent<engine::UiLabel>()->text, "25");
    EXPECT_EQ(Find("Instruments/Infos/LabelSpeed").GetComponent<engine::UiLabel>()->text, "0mph/ 0kmh");
    EXPECT_EQ(Find("Instruments/Infos/LabelAltitude").GetComponent<engine::UiLabel>()->text, "Alt: 82 ft ");
    EXPECT_NEAR(Find("Instruments/Altimeter/Needle1").transform().localEulerAngles().z, 270, 0.01f)
        << "a quarter turn clockwise at 25 m";
}

TEST_F(HudInstruments, TheInstrumentCameraFillsTheStrip) {
    auto* camera = Find("InstrumentRig/InstrumentCamera").GetComponent<engine::Camera>();
    ASSERT_TRUE(camera->enabled());
    const engine::Rect strip = Find("Instruments/Gauges3D").GetComponent<engine::UiRect>()->screenRect();
    const engine::Rect view = camera->pixelRect();
    // The viewport is whole pixels.
    EXPECT_NEAR(view.x, strip.x, 1);
    EXPECT_NEAR(view.y, strip.y, 1);
    EXPECT_NEAR(view.width, strip.width, 1);
    EXPECT_NEAR(view.height, strip.height, 1);
    EXPECT_GT(strip.y, 720 * 0.75f) << "along the top of the screen";
}

TEST_F(HudInstruments, HorizonBanksClockwiseAndRisesWhenTheNoseIsDown) {
    // The ends of the horizon line, ordered left to right on the screen.
    Vec3 left = Seen("InstrumentRig/HorizonMount/Bank/Ball", {-0.5f, 0.505f, 0});
    Vec3 right = Seen("InstrumentRig/HorizonMount/Bank/Ball", {0.5f, 0.505f, 0});
    if (right.x < left.x) {
        std::swap(left, right);
    }
    const Vec3 centre = Seen("InstrumentRig/HorizonMount", {0, 0, 0});
    EXPECT_LT(right.x - left.x, 100) << "the line runs across the horizon's window";
    EXPECT_LT(right.y, left.y) << "a left bank tips the horizon clockwise";
    EXPECT_NEAR((right.y - left.y) / (right.x - left.x), -std::tan(20 * engine::kDeg2Rad), 0.02f);
    EXPECT_GT((left.y + right.y) / 2, centre.y) << "nose down: more ground, the horizon rises";
}

TEST_F(HudInstruments, TurnSymbolBanksLeftAndRotorNeedleTurnsClockwise) {
    const Vec3 wingLeft = Seen("InstrumentRig/TurnMount/Symbol", {-0.01f, 0, 0});
    const Vec3 wingRight = Seen("InstrumentRig/TurnMount/Symbol", {0.01f, 0, 0});
    EXPECT_GT(wingRight.y, wingLeft.y) << "the symbol's right wing rises in a left bank";
    const Vec3 hub = Seen("InstrumentRig/RpmMount/Needle", {0, 0, 0});
    const Vec3 tip = Seen("InstrumentRig/RpmMount/Needle", {0, 0, 0.04f});
    EXPECT_GT(tip.x, hub.x) << "50 degrees clockwise from the top at a quarter of full scale";
    EXPECT_GT(tip.y, hub.y);
    EXPECT_NEAR(std::atan2(tip.x - hub.x, tip.y - hub.y) / engine::kDeg2Rad, 50, 0.5f);
}

} // namespace
