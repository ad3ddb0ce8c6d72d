// The flight instruments against an aircraft held in a known state: a body without gravity or drag whose
// height, velocity and attitude the tests set, read through the aircraft adapter.

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiLabel.h"
#include "game/flight/Aircraft.h"
#include "game/flight/ChopperController.h"
#include "game/instruments/AirSpeed.h"
#include "game/instruments/AltimeterScript.h"
#include "game/instruments/HeadingScript.h"
#include "game/instruments/HorizonMeter.h"
#include "game/instruments/InfosOnCockpit.h"
#include "game/instruments/RPMScript.h"
#include "game/instruments/TurnScript.h"
#include "game/instruments/VerticalSpeed.h"
#include "game/support/ParamNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kFrame = 0.02f; // frame and physics step, s

// How far a transform's local rotation is from Euler angles, degrees.
float Off(const engine::Object* o, Vec3 euler) {
    // The angle between two rotations has no sign and ignores how the angles are written, so -85
    // and 275 about one axis count as equal. A result below 0.01 therefore means the whole
    // rotation matches, not just the axis under test.
    return Quat::Angle(o->transform().localRotation(), Quat::Euler(euler));
}

class Instruments : public ::testing::Test {
protected:
    // Also called by hand in the late-aircraft test, where it builds a second aircraft after the
    // first is destroyed and points plane, body and adapter at the new one.
    void SetUp() override {
        plane = world.CreateObject("Aircraft");
        body = plane->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->drag = 0;
        body->angularDrag = 0;
        adapter = plane->AddComponent<game::Aircraft>();
    }

    // The aircraft at a height (m) with a velocity (m/s) and an attitude (local Euler angles, degrees).
    void Hold(float height, Vec3 velocity = {}, Vec3 attitude = {}) {
        plane->transform().SetPositionAndRotation({0, height, 0}, Quat::Euler(attitude));
        body->velocity = velocity;
        // At rest the body is kinematic, so physics leaves the pose alone. With a velocity it has
        // to be dynamic to move, and having neither gravity nor drag it keeps that velocity; its
        // height then drifts, so moving cases should not rely on the starting height.
        body->isKinematic = velocity == Vec3::Zero();
    }

    // Time passes only here, 0.02 s a frame, so 50 calls make one second for every timed lookup or
    // action in the gauges.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    // Without a parent the object sits at the root. The rest angles are set before a test adds a
    // gauge, so a script that remembers its starting rotation sees them.
    engine::Object* Part(const std::string& name, engine::Object* parent = nullptr, Vec3 rest = {}) {
        engine::Object* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        o->transform().SetLocalEulerAngles(rest);
        return o;
    }

    // Owns every object the tests create; the raw pointers below are only borrowed and go stale
    // when their object is destroyed.
    engine::World world;
    engine::Object* plane = nullptr;
    engine::Rigidbody* body = nullptr;
    game::Aircraft* adapter = nullptr;
};

struct HeightCase {
    float height;         // m
    float needle1;        // HUD angle about z, degrees
    float needle2;        // HUD angle about z, degrees
    const char* label;    // HUD label, metres
    const char* infoText; // the cockpit labels' height text, feet
};

class Altimeter : public Instruments, public ::testing::WithParamInterface<HeightCase> {};

// The dial and the cockpit text are checked in one run because both show the same height, one in
// metres and one in feet. Here the cockpit text goes to a TextMesh, while the speed test gives the
// same script a UiLabel.
TEST_P(Altimeter, HudNeedlesTurnClockwiseAndTheLabelShowsWholeMetres) {
    const HeightCase& c = GetParam();
    Hold(c.height);
    engine::Object* dial = Part("Altimeter");
    auto* alt = dial->AddComponent<game::AltimeterScript>();
    alt->ponteiro1 = Part("Needle1", dial);
    alt->ponteiro2 = Part("Needle2", dial);
    alt->label = Part("Label", dial)->AddComponent<engine::UiLabel>();
    auto* infos = Part("Infos")->AddComponent<game::InfosOnCockpit>();
    infos->lblInfoAltitude = Part("Alt");
    infos->lblInfoAltitude->AddComponent<engine::TextMesh>();
    Frames(10);
    EXPECT_FLOAT_EQ(game::AltimeterScript::y(), std::max(0.0f, c.height));
    EXPECT_LT(Off(alt->ponteiro1.Get(), {0, 0, c.needle1}), 0.01f);
    EXPECT_LT(Off(alt->ponteiro2.Get(), {0, 0, c.needle2}), 0.01f);
    EXPECT_EQ(alt->label->text, c.label);
    EXPECT_EQ(infos->lblInfoAltitude->GetComponent<engine::TextMesh>()->text, c.infoText);
}

// The first needle turns 3.6 degrees a metre and the second 0.036. At 137.9 m the first has turned
// 496.44 degrees, a full turn and 136.44 more, and the second 4.9644. The label drops the
// fraction, so it reads 137 and not 138. The case at -3 m pins the floor: needles, label and feet
// all stay at zero.
INSTANTIATE_TEST_SUITE_P(Cases, Altimeter,
                         ::testing::Values(HeightCase{25, -90, -0.9f, "25", "Alt: 82 ft "},
                                           HeightCase{-3, 0, 0, "0", "Alt: 0 ft "},
                                           HeightCase{137.9f, -136.44f, -4.9644f, "137", "Alt: 452 ft "}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the sign and decimal point of a height cannot go in as
                             // they are.
                             const auto& p = info.param;
                             return "Height" + gametest::Number(p.height) + "m";
                         });

TEST_F(Instruments, CockpitAltimeterTurnsItsNeedlesFromItsOwnRestAngles) {
    Hold(25);
    engine::Object* dial = Part("Altimeter", nullptr, {290, 10, 0});
    auto* alt = dial->AddComponent<game::AltimeterScript>();
    alt->isCockpit = true;
    alt->ponteiro1 = Part("Needle1");
    alt->ponteiro2 = Part("Needle2");
    Frames(3);
    // The needles start at zero, yet end on the dial's angles: the rest pose comes from the object
    // carrying the script. 25 m adds 90 degrees to its y of 10 for the first needle and 0.9 for
    // the second.
    EXPECT_LT(Off(alt->ponteiro1.Get(), {290, 100, 0}), 0.01f);
    EXPECT_LT(Off(alt->ponteiro2.Get(), {290, 10.9f, 0}), 0.01f);
}

TEST_F(Instruments, AirspeedCockpitNeedleJumpsHudNeedleClosesAFifthOfTheGapEachAction) {
    Hold(100, {6, 0, 8}); // 10 m/s horizontally
    engine::Object* cockpit = Part("AirSpeedCockpit", nullptr, {0, 30, 0});
    cockpit->AddComponent<game::AirSpeed>()->isCockpit = true;
    auto* hud = Part("AirSpeedHud")->AddComponent<game::AirSpeed>();
    hud->ponteiro1 = Part("Needle");
    Frames(1); // finds the aircraft
    Frames(3); // the first action, 0.06 s later
    EXPECT_LT(Off(cockpit, {0, 92.5f, 0}), 0.01f) << "62.5 degrees from rest at once";
    EXPECT_LT(Off(hud->ponteiro1.Get(), {0, 0, -12.5f}), 0.01f) << "20 % of the way";
    Frames(3);
    EXPECT_LT(Off(hud->ponteiro1.Get(), {0, 0, -22.5f}), 0.01f) << "then 20 % of what is left";
    // A hundred more actions shrink the gap by 0.8 each time, leaving far less than the tolerance.
    Frames(300);
    EXPECT_LT(Off(hud->ponteiro1.Get(), {0, 0, -62.5f}), 0.01f);
}

TEST_F(Instruments, VerticalSpeedNeedleCreepsAQuarterDegreeAFrameAndStopsTwoDegreesShort) {
    // 196.8 ft/min make 1 m/s, so this climb of about 15.24 m/s should read as 3000 ft/min.
    Hold(100, {0, 3000 / 196.8f, 0});
    auto* vsi = Part("VerticalSpeed")->AddComponent<game::VerticalSpeed>();
    vsi->ponteiro1 = Part("Needle");
    Frames(1); // finds the aircraft
    // At a quarter degree a frame, 711 frames give 177.75 degrees and one more gives 178. The step
    // is 25 times the tolerance, so a needle one frame early or late fails.
    Frames(711);
    EXPECT_NEAR(game::VerticalSpeed::rateOfClimb(), 3000, 0.5f);
    EXPECT_LT(Off(vsi->ponteiro1.Get(), {0, 0, -177.75f}), 0.01f);
    Frames(1);
    EXPECT_LT(Off(vsi->ponteiro1.Get(), {0, 0, -178}), 0.01f) << "712 frames";
    Frames(100);
    EXPECT_LT(Off(vsi->ponteiro1.Get(), {0, 0, -178}), 0.01f) << "and there it rests";
}

// The sign of the rate picks the side and its size the number of arrows, so at most one of the two
// counts is above zero.
struct ArrowCase {
    float rateOfClimb; // ft/min
    int left, right;   // arrows shown
};

class Arrows : public Instruments, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrows, ClimbShowsRightArrowsDescentLeftOnesByLevel) {
    auto* infos = Part("Infos")->AddComponent<game::InfosOnCockpit>();
    for (int i = 0; i < 5; ++i) {
        infos->leftArrows.push_back(Part("Left"));
        infos->rightArrows.push_back(Part("Right"));
    }
    Hold(10);
    Frames(10);
    // The rate is written through the static accessor and the update is called directly, with no
    // frame in between that could replace the value. No vertical speed gauge exists in this scene.
    game::VerticalSpeed::rateOfClimb() = GetParam().rateOfClimb;
    infos->atualizarInformacoes();
    // The number of arrows shown, which must be the first ones.
    auto shown = [](const std::vector<engine::Ref<engine::Object>>& arrows) {
        int n = 0;
        // The size test comes first, so with all five arrows lit the loop ends without reading
        // past the list.
        while (n < static_cast<int>(arrows.size()) && arrows[n]->activeSelf()) {
            ++n;
        }
        for (size_t i = n; i < arrows.size(); ++i) {
            EXPECT_FALSE(arrows[i]->activeSelf()) << "arrow " << i << " after a hidden one";
        }
        return n;
    };
    EXPECT_EQ(shown(infos->leftArrows), GetParam().left);
    EXPECT_EQ(shown(infos->rightArrows), GetParam().right);
}

// The pairs 99.9 and 100, 299 and 300, 1599 and 1600 sit on either side of a threshold, showing
// that the threshold itself already lights the next arrow. At -5000 the count stays at five, the
// number of arrows there are.
INSTANTIATE_TEST_SUITE_P(Cases, Arrows,
                         ::testing::Values(ArrowCase{99.9f, 0, 0}, ArrowCase{100, 0, 1}, ArrowCase{299, 0, 1},
                                           ArrowCase{300, 0, 2}, ArrowCase{1599, 0, 4}, ArrowCase{1600, 0, 5},
                                           ArrowCase{-650, 2, 0}, ArrowCase{-99.9f, 0, 0},
                                           ArrowCase{-1100, 4, 0}, ArrowCase{-5000, 5, 0}),
                         [](const ::testing::TestParamInfo<ArrowCase>& info) {
                             // The sign becomes a word and the number its absolute value, which
                             // keeps 99.9 and -99.9 apart, as test names must be unique.
                             const auto& p = info.param;
                             return std::string(p.rateOfClimb < 0 ? "Descend" : "Climb") +
                                    gametest::Number(std::abs(p.rateOfClimb)) + "FpmLights" +
                                    (p.left == 0 && p.right == 0
                                         ? std::string("NoArrow")
                                         : (p.left > 0 ? gametest::Count(p.left) + "Left" : "") +
                                               (p.right > 0 ? gametest::Count(p.right) + "Right" : "") +
                                               "Arrows");
                         });

struct SpeedCase {
    Vec3 velocity; // m/s
    const char* text;
};

class SpeedLabel : public Instruments, public ::testing::WithParamInterface<SpeedCase> {};

// The speed is in m/s, so 53.7 m/s is 193 km/h (not the 99 of a speed in knots).
TEST_P(SpeedLabel, ShowsWholeMphAndKmhRunTogether) {
    Hold(10, GetParam().velocity);
    auto* infos = Part("Infos")->AddComponent<game::InfosOnCockpit>();
    infos->lblInfoSpeed = Part("Speed");
    auto* label = infos->lblInfoSpeed->AddComponent<engine::UiLabel>();
    Frames(11);
    EXPECT_EQ(label->text, GetParam().text);
}

// 53.7 m/s is 193.3 km/h and 120.1 mph, both shown without the fraction. The case falling at 30
// m/s reads zero because only horizontal speed counts.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedLabel,
                         ::testing::Values(SpeedCase{{0, 0, 0}, "0mph/ 0kmh"},
                                           SpeedCase{{0, 0, 53.7f}, "120mph/ 193kmh"},
                                           SpeedCase{{0, -30, 0}, "0mph/ 0kmh"}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                             const auto& p = info.param;
                             return "Moving" + gametest::Vector(p.velocity);
                         });

// Angles above 180 mean a bank the other way: 330 is -30, so the symbol turns +15. Beyond 45
// degrees both parts stop: 60 gives half of 45, or 22.5, and 200, read as -160, gives the same on
// the other side.
struct BankCase {
    float bank;    // the aircraft's z angle, degrees
    float symbol;  // the symbol's turn about its y axis from rest, degrees
    float pointer; // the pointer's slide as a share of its full travel
};

class Turn : public Instruments, public ::testing::WithParamInterface<BankCase> {};

TEST_P(Turn, SymbolTurnsHalfTheBankPointerSlidesToFullTravelAtFortyFive) {
    Hold(10, {}, {0, 0, GetParam().bank});
    auto* turn = Part("Turn")->AddComponent<game::TurnScript>();
    turn->aircraft = Part("Symbol", nullptr, {90, 10, 0});
    turn->pointer = Part("Pointer");
    turn->pointer->transform().SetLocalPosition({1, 2, 3});
    turn->maxMovementPointer = 0.04f;
    Frames(55); // 1.1 s: the lookup runs at 1 s
    EXPECT_LT(Off(turn->aircraft.Get(), {90, 10 + GetParam().symbol, 0}), 0.01f);
    // The slide is added to the pointer's rest position: at a bank of 20 degrees x becomes 1 +
    // 0.04 * 20 / 45, about 1.0178.
    EXPECT_NEAR(turn->pointer->transform().localPosition().x, 1 + 0.04f * GetParam().pointer, 1e-5f);
    EXPECT_EQ(turn->pointer->transform().localPosition().y, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Turn,
                         ::testing::Values(BankCase{60, -22.5f, 1}, BankCase{330, 15, -30.0f / 45},
                                           BankCase{20, -10, 20.0f / 45}, BankCase{200, 22.5f, -1}),
                         [](const ::testing::TestParamInfo<BankCase>& info) {
                             const auto& p = info.param;
                             return "Bank" + gametest::Number(p.bank) + "Degrees";
                         });

TEST_F(Instruments, TurnAndRpmGaugesLookForTheAircraftOnlyOnceAfterOneSecond) {
    world.DestroyImmediate(plane);
    auto* turn = Part("Turn")->AddComponent<game::TurnScript>();
    turn->aircraft = Part("Symbol");
    engine::Object* rpm = Part("RPM");
    rpm->AddComponent<game::RPMScript>();
    // 1.5 s without an aircraft takes both gauges past their single lookup at one second. The
    // aircraft added afterwards is banked 40 degrees, so a gauge that searched again would show it
    // by leaving rest.
    Frames(75);
    SetUp();
    Hold(10, {}, {0, 0, 40});
    plane->AddComponent<game::ChopperController>();
    Frames(100);
    EXPECT_LT(Off(turn->aircraft.Get(), {0, 0, 0}), 0.01f) << "the aircraft came too late";
    EXPECT_LT(Off(rpm, {0, 0, 0}), 0.01f);
}

TEST_F(Instruments, RpmNeedleTurnsTwoHundredDegreesAtFullScale) {
    Hold(10);
    auto* chopper = plane->AddComponent<game::ChopperController>();
    // Switched off so that the controller does not run and change the rotor speed set below.
    chopper->SetEnabled(false);
    chopper->maxRPM = 500;
    chopper->PropellerRPM = 250;
    engine::Object* gauge = Part("RPM", nullptr, {270, 20, 0});
    gauge->AddComponent<game::RPMScript>();
    Frames(60);
    EXPECT_LT(Off(gauge, {270, 120, 0}), 0.01f) << "half of maxRPM is 100 degrees from rest";
    // A zero full scale would mean dividing by zero, so the gauge has to keep its last angle, 120,
    // although the rotor speed has changed too.
    chopper->maxRPM = 0;
    chopper->PropellerRPM = 400;
    Frames(1);
    EXPECT_LT(Off(gauge, {270, 120, 0}), 0.01f) << "without a full scale the needle stays";
}

// Each card gets a multiplier that would show if misused: 3 would take the HUD card to 270 instead
// of 90, while -1 takes the cockpit card from 5 to -85.
TEST_F(Instruments, HeadingTurnsTheHudCardByTheHeadingAndTheCockpitCardByItsMultiple) {
    Hold(10, {}, {0, 90, 0});
    auto* hud = Part("HeadingHud")->AddComponent<game::HeadingScript>();
    hud->ponteiro = Part("Card");
    hud->multiplier = 3;
    engine::Object* cockpit = Part("HeadingCockpit", nullptr, {270, 5, 0});
    auto* card = cockpit->AddComponent<game::HeadingScript>();
    card->isCockpit = true;
    card->multiplier = -1;
    Frames(2);
    EXPECT_LT(Off(hud->ponteiro.Get(), {0, 0, 90}), 0.01f) << "no multiplier on the HUD";
    EXPECT_LT(Off(cockpit, {270, -85, 0}), 0.01f);
}

TEST_F(Instruments, HudHorizonTurnsTheBallByPitchAndItsParentByBank) {
    Hold(10, {}, {10, 0, 20});
    engine::Object* banking = Part("Bank");
    auto* meter = Part("Horizon")->AddComponent<game::HorizonMeter>();
    // The ball hangs under the banking part, so its local rotation, the one compared below, holds
    // the pitch alone and the bank is checked on the parent.
    meter->inclinometer = Part("Ball", banking);
    Frames(5);
    EXPECT_LT(Off(meter->inclinometer.Get(), {260, 180, 0}), 0.01f);
    EXPECT_LT(Off(banking, {0, 0, 20}), 0.01f);
}

// Both balls turn y against the bank, from 30 to 10. The turning one adds the raw pitch angle to
// z, 5 + 350 = 355, while the sliding one keeps z at 5 and moves along its local z axis by 0.09 *
// 10 / 180 = 0.005, taking 350 as 10 degrees nose up.
TEST_F(Instruments, CockpitHorizonTurnsAgainstTheBankAndTurnsOrSlidesWithPitch) {
    Hold(10, {}, {350, 0, 20}); // 10 degrees nose up, banked 20 to the left
    auto* turning = Part("Turning")->AddComponent<game::HorizonMeter>();
    turning->isCockpit = true;
    turning->inclinometer = Part("Ball1", nullptr, {0, 30, 5});
    auto* sliding = Part("Sliding")->AddComponent<game::HorizonMeter>();
    sliding->isCockpit = sliding->isNotRotation = true;
    sliding->maxDeslocY = 0.09f;
    sliding->inclinometer = Part("Ball2", nullptr, {0, 30, 5});
    sliding->inclinometer->transform().SetLocalPosition({1, 2, 3});
    Frames(5);
    EXPECT_LT(Off(turning->inclinometer.Get(), {0, 10, 355}), 0.01f) << "z by the pitch angle as read, 350";
    EXPECT_LT(Off(sliding->inclinometer.Get(), {0, 10, 5}), 0.01f);
    EXPECT_NEAR(sliding->inclinometer->transform().localPosition().z, 3 + 0.09f * 10 / 180, 1e-5f);
}

} // namespace
