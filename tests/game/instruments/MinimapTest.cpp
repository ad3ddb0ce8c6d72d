// The minimaps: the scrolling map's window and pins for places in and beyond the city, and the zoomable
// map's zoom steps with its constant-size marker.

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/flight/ChopperController.h"
#include "game/instruments/KeepScale.h"
#include "game/instruments/OrvoMinimap2.h"
#include "game/instruments/ZoomButtons.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Checks both maps in small worlds built by hand against numbers worked out beforehand. For the
// scrolling map, a rig is woken first and a helicopter is added afterwards; frames are then run,
// and the texture offset, the overview pins and their rotation are read back. For the zoomable
// map, one button step is taken without running a frame, and the scales of the picture and its
// marker are compared. Each test builds its own world, so no object carries over between cases.
constexpr float kFrame = 1.0f / 30;

void RunFor(engine::World& world, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame count, so a float error cannot lose a
    // frame: 0.3 s gives 9 frames.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
        world.Frame(kFrame);
    }
}

struct Place {
    const char* name;      // reads as a sentence
    engine::Vec3 at;       // the helicopter, m
    float heading;         // its yaw, degrees
    engine::Vec2 offset;   // the map's texture offset
    engine::Vec2 pausePin; // the overview pin, UI units from the map's centre
};
// Printed by its name in test listings.
void PrintTo(const Place& c, std::ostream* os) {
    *os << c.name;
}

class ScrollingMap : public ::testing::TestWithParam<Place> {};

TEST_P(ScrollingMap, CentresTheWindowOnTheHelicopterAndPlacesThePins) {
    engine::World world;
    engine::Object* rig = world.CreateObject("MinimapRig");
    // The rig stays inactive while it is wired, so the map wakes with its material, pins and pad
    // position already set.
    rig->SetActive(false);
    auto* map = rig->AddComponent<game::OrvoMinimap2>();
    map->map = std::make_shared<engine::Material>("Unlit");
    // A scale of 0.25 shows a quarter of the picture along each axis, so a window centred on the
    // middle starts at 0.5 - 0.25 / 2 = 0.375.
    map->map->mainTextureScale = {0.25f, 0.25f};
    map->playerPin = world.CreateObject("PlayerPin", &rig->transform());
    map->heroPause = world.CreateObject("HeroPin");
    map->targetPause = world.CreateObject("TargetPin");
    map->padFinalPosition = {-875, 40, 1750};
    rig->SetActive(true);

    // The helicopter appears only after the map is awake and is never handed to it, so the map has
    // to find it while frames run.
    engine::Object* heli = world.CreateObject("Bell47");
    heli->SetActive(false);
    // Without gravity the body does not fall during the frames below, and the expected offsets
    // hold.
    heli->AddComponent<engine::Rigidbody>()->useGravity = false;
    heli->AddComponent<game::ChopperController>();
    heli->transform().SetPositionAndRotation(GetParam().at, engine::Quat::Euler(0, GetParam().heading, 0));
    heli->SetActive(true);

    RunFor(world, 0.3f);
    ASSERT_TRUE(map->aircraft) << "the first update finds the helicopter";
    // The overview uses 350 units for 4375 m, or 0.08 per metre: x -875 becomes -70, and z 1750
    // becomes 140 on the pin's y.
    EXPECT_NEAR(map->targetPause->transform().localPosition().x, -70, 1e-3f)
        << "the target pin, placed with it";
    EXPECT_NEAR(map->targetPause->transform().localPosition().y, 140, 1e-3f);
    RunFor(world, 0.25f);
    const engine::Vec2 offset = map->map->mainTextureOffset;
    EXPECT_NEAR(offset.x, GetParam().offset.x, 1e-5f);
    EXPECT_NEAR(offset.y, GetParam().offset.y, 1e-5f);
    const engine::Vec3 pin = map->heroPause->transform().localPosition();
    EXPECT_NEAR(pin.x, GetParam().pausePin.x, 1e-3f);
    EXPECT_NEAR(pin.y, GetParam().pausePin.y, 1e-3f);
    // Both pins turn against the heading: a yaw of 30 wants z at -30, which may read as 330. The
    // remainder folds the sum to the nearest multiple of 360, so either form gives 0.
    for (engine::Object* p : {map->playerPin.Get(), map->heroPause.Get()}) {
        const engine::Vec3 angles = p->transform().eulerAngles();
        EXPECT_NEAR(std::remainder(angles.z + GetParam().heading, 360.0f), 0, 1e-3f) << p->name();
    }
}

// At x 4375, z -4375 the helicopter is at u 1, v 0, and half a window less gives 0.875 and -0.125.
// At x 6000 the offset is held at 0.875, while the overview pin is not held and goes on to 6000 *
// 0.08 = 480.
INSTANTIATE_TEST_SUITE_P(
    Places, ScrollingMap,
    ::testing::Values(
        Place{"AtTheOriginTheWindowIsTheMiddleOfThePicture", {0, 50, 0}, 0, {0.375f, 0.375f}, {0, 0}},
        Place{"AtTheSouthEastCornerUIsOneAndVZero", {4375, 50, -4375}, 30, {0.875f, -0.125f}, {350, -350}},
        Place{"BeyondTheAreaTheWindowStaysAtTheEdge", {6000, 50, 0}, 270, {0.875f, 0.375f}, {480, 0}}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

struct Zoom {
    const char* name; // reads as a sentence
    float scale;      // the picture's x scale before the step
    float increment;  // the button's step
    float after;      // its x scale after the step
};
// Printed by its name in test listings.
void PrintTo(const Zoom& c, std::ostream* os) {
    *os << c.name;
}

class ZoomStep : public ::testing::TestWithParam<Zoom> {};

TEST_P(ZoomStep, StaysWithinTheLimitsAndKeepsTheMarkerTheSameSizeOnScreen) {
    engine::World world;
    engine::Object* terrain = world.CreateObject("Terrain");
    // y is half of x, so a step that added the same amount to both axes would break the ratio and
    // be noticed.
    terrain->transform().SetLocalScale({GetParam().scale, GetParam().scale / 2, 1});
    auto* marker = world.CreateObject("Waypoint", &terrain->transform())->AddComponent<game::KeepScale>();
    auto* zoom = world.CreateObject("ZoomIn")->AddComponent<game::ZoomButtons>();
    zoom->terrain = terrain;
    zoom->waypoint = marker;
    zoom->increment = GetParam().increment;
    // This call itself takes the step, so the scales can be read straight afterwards.
    zoom->init();
    const engine::Vec3 s = terrain->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, GetParam().after);
    EXPECT_FLOAT_EQ(s.y, GetParam().after / 2) << "the x-to-y ratio is kept";
    // The marker is a child of the picture, so its local scale has to undo the parent's: at x
    // scale 7 it is 1 / 7 / 10, which is 0.1 once multiplied by 7. A refused step changes no
    // scale, and the marker is not checked then.
    if (GetParam().after != GetParam().scale) {
        EXPECT_FLOAT_EQ(marker->transform().localScale().x, 1 / s.x / 10);
        EXPECT_FLOAT_EQ(marker->transform().localScale().y, 1 / s.y / 10);
    }
}

// The limits are 2 and 7, both reachable. A step that would pass one is refused, so 7 + 1 stays 7
// and 2 - 1 stays 2.
INSTANTIATE_TEST_SUITE_P(
    Steps, ZoomStep,
    ::testing::Values(Zoom{"InFromSixReachesSeven", 6, 1, 7}, Zoom{"InFromSevenStops", 7, 1, 7},
                      Zoom{"OutFromThreeReachesTwo", 3, -1, 2}, Zoom{"OutFromTwoStops", 2, -1, 2}),
    [](const ::testing::TestParamInfo<Zoom>& info) { return std::string(info.param.name); });

} // namespace
