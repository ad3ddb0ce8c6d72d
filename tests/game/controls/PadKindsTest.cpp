// The small pads: the minimap size toggle, the throttle pad's swap to its gauge and its digit keys, and the
// look pad that follows a touch only after three steps of one counted touch.

#include "PadFixture.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraSquareSize.h"
#include "game/cameras/ChangeCameraController.h"
#include "game/cameras/FixedEngineCamera.h"
#include "game/cameras/FixedWingCamera.h"
#include "game/controls/FullScreenController.h"
#include "game/controls/JoystickEye.h"
#include "game/controls/JoystickRudder.h"
#include "game/controls/JoystickThrottle.h"
#include "game/flight/Aircraft.h"

namespace {

using controls_test::PadFixture;
using engine::Rect;
using game::JoystickController;

// The fixture adds a helper for helicopter cameras to the pads of PadFixture. Tests either call a
// pad's touch methods directly or queue keys, then run frames and read the pad's fields back. The
// touch count, hitCount, is reached through the class rather than a pad, so it is shared, and a
// test that depends on it brings it to a known value itself.
class PadKinds : public PadFixture {
protected:
    // A camera rig of a fixed kind under the helicopter, with its own (view settings only) camera.
    template <class T>
    T* Rig(engine::Object& heli, const char* name) {
        engine::Object* o = world.CreateObject(name, &heli.transform());
        // The camera goes on before T, so it is already on the object, switched off, when the rig
        // is added.
        o->AddComponent<engine::Camera>()->SetEnabled(false);
        return o->AddComponent<T>();
    }
};

TEST_F(PadKinds, PressingAMapToggleTwiceRestoresTheButtonAndTheMap) {
    engine::Object* mapObject = world.CreateObject("CameraMinimap");
    auto* map = mapObject->AddComponent<engine::Camera>();
    map->orthographic = true;
    map->orthographicSize = 300;
    mapObject->AddComponent<game::CameraSquareSize>();
    auto* toggle = MakePad<game::FullScreenController>(1920, 1080, true);
    Frames(1);
    // The references are read from the running pad and map, not written as numbers, so the restore
    // check does not depend on how a 480 x 320 layout is scaled to this screen.
    const Rect small = toggle->joypadFireButton->pixelInset;
    const Rect smallView = map->rect;
    EXPECT_EQ(toggle->originalButtonSize, small);
    EXPECT_EQ(toggle->doubleButtonSize, small)
        << "the button keeps the top-right corner, clear of the buttons beside";

    // The touch lands one pixel inside the button's corner. The toggle acts as the touch starts:
    // everything below is checked before any release or frame.
    toggle->onStartTouch({small.x + 1, small.y + 1}, 0);
    EXPECT_FALSE(toggle->smallSize);
    EXPECT_EQ(toggle->joypadFireButton->pixelInset, toggle->doubleButtonSize);
    EXPECT_EQ(map->orthographicSize, 600);
    EXPECT_NEAR(map->rect.width, 0.3f, 1e-6f) << "the map camera's square at scale 2";
    EXPECT_EQ(JoystickController::hitCount(), 1);

    // The release ends the first press, so the next start counts as a second one.
    toggle->onReleaseTouch({small.x + 1, small.y + 1}, 0);
    toggle->onStartTouch({small.x + 1, small.y + 1}, 0);
    EXPECT_TRUE(toggle->smallSize);
    EXPECT_EQ(toggle->joypadFireButton->pixelInset, small);
    EXPECT_EQ(map->orthographicSize, 300);
    EXPECT_EQ(map->rect, smallView);
}

// There is no CameraMinimap object in this world, so only the button can change. clicked() is
// called directly, which leaves touch handling out of the test.
TEST_F(PadKinds, AMapToggleWithoutAMapStillTogglesItsButton) {
    auto* toggle = MakePad<game::JoystickRudder>(480, 320, true);
    Frames(1);
    toggle->clicked();
    EXPECT_EQ(toggle->joypadFireButton->pixelInset, toggle->doubleButtonSize);
    toggle->clicked();
    EXPECT_EQ(toggle->joypadFireButton->pixelInset, toggle->originalButtonSize);
}

// The pad is put together by hand because MakePad wakes it before returning, and the two gauge
// fields have to be set while it is still asleep.
TEST_F(PadKinds, TheThrottlePadSwapsToItsGaugeOnceAHelicopterExistsAndFollowsTheDigitKeys) {
    engine::Screen::SetSize(1280, 720);
    engine::Object* root = world.CreateObject("ThrottlePad");
    root->SetActive(false);
    auto* pad = root->AddComponent<game::JoystickThrottle>();
    pad->joypadArea = Image(*root, "Area", {60, 40, 100, 100});
    pad->joypadDirectional = Image(*root, "Knob", {85, 65, 50, 50});
    engine::ScreenImage* gauge = Image(*root, "AreaOneEngine", {68, 86, 8, 48});
    // The gauge's knob is a child of the gauge, so switching the gauge off hides both, and
    // switching it on brings both back.
    engine::ScreenImage* gaugeKnob = Image(gauge->gameObject(), "KnobOneEngine", {88, 105, 16, 10});
    gauge->gameObject().SetActive(false);
    pad->areaOneEngine = gauge;
    pad->directionalOneEngine = gaugeKnob;
    root->SetActive(true);
    // The pad's own area is remembered here because joypadArea points to the gauge after the swap.
    engine::ScreenImage* ownArea = pad->joypadArea.Get();
    Frames(10);
    EXPECT_EQ(pad->joypadArea.Get(), ownArea) << "no helicopter yet";

    world.CreateObject("Helicopter")->AddComponent<game::Aircraft>();
    Frames(3);
    EXPECT_EQ(pad->joypadArea.Get(), gauge);
    EXPECT_EQ(pad->joypadDirectional.Get(), gaugeKnob);
    EXPECT_FALSE(ownArea->gameObject().activeSelf());
    EXPECT_TRUE(gauge->gameObject().activeInHierarchy());
    EXPECT_TRUE(gaugeKnob->gameObject().activeInHierarchy());
    // x scales with the screen's width and the rest with its height: 720 / 320 = 2.25, so the
    // gauge is 8 * 2.25 = 18 wide and 48 * 2.25 = 108 high.
    EXPECT_EQ(gauge->pixelInset, (Rect{1280.0f / 480 * 68, 86 * 2.25f, 8 * 2.25f, 48 * 2.25f}));
    EXPECT_FLOAT_EQ(pad->joypadMaxPositionY, 0.054f) << "the second rescaling keeps the travel";
    EXPECT_NEAR(pad->getInputTouchNormalized().y, -1, 1e-5f) << "parked at the bottom";
    EXPECT_NEAR(pad->getInputTouchNormalized().x, -1, 1e-5f);

    // The reading runs from -1 at the bottom to 1 at the top, so a throttle t reads 2t - 1: key 5
    // (0.5) gives 0 and key 0 (full) gives 1.
    world.input().QueueKey("5", true);
    Frames(2);
    EXPECT_NEAR(pad->getInputTouchNormalized().y, 0, 1e-5f) << "5 is half way";
    // The 5 is let go before the 0 goes down, so that one digit at a time is held.
    world.input().QueueKey("5", false);
    world.input().QueueKey("0", true);
    Frames(2);
    EXPECT_NEAR(pad->getInputTouchNormalized().y, 1, 1e-5f) << "0 is the top";
}

// The pad's button is a camera button: it steps the same switcher as the HUD's button and the "c" key.
TEST_F(PadKinds, TheThrottlePadsButtonStepsTheCameraSwitcher) {
    engine::Object* heli = world.CreateObject("Helicopter");
    heli->AddComponent<game::Aircraft>();
    // The array follows the switcher's numbering: the checks below use CurrentCameraIndex as the
    // index into it.
    game::AircraftCamera* rigs[] = {Rig<game::FixedEngineCamera>(*heli, "Engine"),
                                    Rig<game::FixedWingCamera>(*heli, "Wing")};
    engine::Object* play = world.CreateObject("CameraGamePlay");
    play->AddComponent<engine::Camera>();
    auto* switcher = play->AddComponent<game::ChangeCameraController>();
    auto* pad = MakePad<game::JoystickThrottle>(480, 320, true);
    Frames(10);
    ASSERT_TRUE(rigs[0]->CameraActive);
    engine::Rect button = pad->joypadFireButton->GetScreenRect();
    // With two rigs and the first active, each press moves on by one and wraps round: 0 to 1, back
    // to 0, then 1 again.
    for (int press : {1, 0, 1}) {
        pad->onStartTouch({button.x + 1, button.y + 1}, 0);
        pad->onReleaseTouch({button.x + 1, button.y + 1}, 0);
        EXPECT_EQ(switcher->CurrentCameraIndex, press);
        EXPECT_EQ(rigs[press]->CameraActive, true);
        EXPECT_EQ(rigs[1 - press]->CameraActive, false);
    }
}

TEST_F(PadKinds, TheLookPadFollowsOnlyAfterThreeStepsOfOneCountedTouch) {
    auto* eye = MakePad<game::JoystickEye>(480, 320);
    JoystickController::hitCount() = 3;
    // 26 frames of 0.02 s end just past the half second. The wait comes before the touch, since
    // the clearing would otherwise wipe the count of that touch too.
    Frames(26); // 0.52 s
    EXPECT_EQ(JoystickController::hitCount(), 0) << "cleared half a second after it was made";
    EXPECT_FALSE(eye->enableJoypadMove);
    // This is the centre of both the area (60 + 50, 40 + 50) and the knob (85 + 25, 65 + 25), so
    // the touch itself asks for no deflection.
    engine::Vec2 c{110, 90};
    eye->onStartTouch(c, 0);
    Frames(2);
    EXPECT_EQ(eye->ctd, 2);
    eye->onMoveTouch(c + engine::Vec2{10, 0}, 0);
    EXPECT_EQ(eye->joypadDirectional->transform().localPosition().x, 0) << "not yet";
    Frames(1);
    EXPECT_TRUE(eye->enableJoypadMove);
    // The move that was ignored after two steps is sent again after the third, and now 10 pixels
    // shift the knob by 0.02.
    eye->onMoveTouch(c + engine::Vec2{10, 0}, 0);
    EXPECT_NEAR(eye->joypadDirectional->transform().localPosition().x, 0.02f, 1e-6f);
    // Setting the count to 2 stands for a second finger elsewhere. One step is enough to freeze
    // the pad and put ctd back to 0, so the three steps have to be counted afresh.
    JoystickController::hitCount() = 2;
    Frames(1);
    EXPECT_FALSE(eye->enableJoypadMove) << "two counted touches freeze it";
    EXPECT_EQ(eye->ctd, 0);
}

} // namespace
