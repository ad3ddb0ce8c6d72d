// Tap-on-object buttons under the global touch state, seen by a camera looking down +z at two boxes, and the
// back key pressing a dialog's close button.

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiButton.h"
#include "game/controls/OrvoTouchManager.h"
#include "game/toolkit/ORVOACT_BUTTON.h"
#include "game/toolkit/ORVO_ACT_BUTTON.h"
#include "game/toolkit/OrvoButtonCloseInvoke.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using game::OrvoTouchManager;

// Both this step and the touch state written by Touch stay the same for a whole frame, so the
// letters in the tests count frames, not seconds.
constexpr float kFrame = 0.02f;

// Writes one letter per call: i(nit), b(egan), m(oving), e(nded).
class LetterButton : public game::ORVO_ACT_BUTTON {
    ROTOR_COMPONENT(LetterButton, game::ORVO_ACT_BUTTON)
public:
    std::string calls; // the calls so far
    void init() override { calls += 'i'; }
    void onBegan() override { calls += 'b'; }
    void onMoving() override { calls += 'm'; }
    void onEnded() override { calls += 'e'; }
};
ROTOR_REFLECT(LetterButton) {}

// The same on the second base.
class OtherLetterButton : public game::ORVOACT_BUTTON {
    ROTOR_COMPONENT(OtherLetterButton, game::ORVOACT_BUTTON)
public:
    std::string calls; // the calls so far
    void init() override { calls += 'i'; }
    void onBegan() override { calls += 'b'; }
    void onMoving() override { calls += 'm'; }
    void onEnded() override { calls += 'e'; }
};
ROTOR_REFLECT(OtherLetterButton) {}

// Counts the "Closed" messages of a button listener.
class ClickCount : public engine::Behaviour {
    ROTOR_COMPONENT(ClickCount, engine::Behaviour)
public:
    int clicks = 0; // Closed calls
    void Closed() { ++clicks; }
};
ROTOR_REFLECT(ClickCount) {
    // Registration under its name is what lets the listener reach this method from the string
    // "Closed"; renaming one without the other would break the click count.
    ROTOR_METHOD(Closed);
}

// Each test begins after one frame has run, so the buttons made in SetUp already read "ie" before
// the test adds a touch. Front and hidden lie on one ray from the origin, since -2/10 and -6/30
// are both -0.2, while back lies at 2/20 = 0.1, on the other side.
class ActButtons : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(400, 400);
        camera = world.CreateObject("Camera")->AddComponent<engine::Camera>();
        front = Box("Front", {-2, 0, 10}, 1);
        back = Box("Back", {2, 0, 20}, 1);
        hidden = Box("Hidden", {-6, 0, 30}, 1); // on the line of sight through Front
        // This frame starts the buttons, which calls init and puts the global touch state back to
        // ended, so a touch left over from an earlier test can't reach this one.
        world.Frame(kFrame);
    }

    // The collider goes on the same object as the button because a touch is matched by a ray that
    // has to hit that object. The type parameter lets a test place a button built on the other
    // base.
    template <class T = LetterButton>
    T* Box(const char* name, engine::Vec3 at, float size) {
        engine::Object* o = world.CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->size = {size, size, size};
        return o->AddComponent<T>();
    }

    // The screen point where a world point is seen.
    engine::Vec2 Seen(engine::Vec3 at) const {
        engine::Vec3 p = camera->WorldToScreenPoint(at);
        return {p.x, p.y};
    }

    // One frame with the touch state set as a touch manager would leave it.
    void Touch(int state, engine::Vec3 seenAt) {
        // State and position are both written before the frame, since the buttons read them while
        // it runs. The state is global and stays as set, so a later plain frame would see the same
        // touch again.
        OrvoTouchManager::state() = state;
        engine::Vec2 p = Seen(seenAt);
        OrvoTouchManager::pos() = {p.x, p.y, 0};
        world.Frame(kFrame);
    }

    engine::World world;
    engine::Camera* camera = nullptr;
    LetterButton* front = nullptr;
    LetterButton* back = nullptr;
    LetterButton* hidden = nullptr;
};

// Front gets one e in SetUp's frame, one in the frame that starts the late button and two in the
// plain frames, hence "ieeee". The moving state never reaches front as an m, because the late
// button's start resets it first.
TEST_F(ActButtons, StartingResetsTheStateAndEveryIdleFrameEnds) {
    EXPECT_EQ(front->calls, "ie") << "init when it starts, then the idle state";
    OrvoTouchManager::state() = OrvoTouchManager::STATE_MOVING;
    LetterButton* late = Box("Late", {0, 5, 10}, 1);
    world.Frame(kFrame);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_ENDED) << "a starting button ends any touch";
    EXPECT_EQ(late->calls, "ie");
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(front->calls, "ieeee");
}

// Only the first touch aims at front; the rest aim at x = 0, outside its span of -2.5 to -1.5. The
// m and e still arrive, so a button that has begun follows the touch wherever it goes. Added to
// the first "ie", the four frames give b, m, m, e.
TEST_F(ActButtons, ATouchOnTheObjectBeginsMovesAndEnds) {
    Touch(OrvoTouchManager::STATE_BEGAN, front->transform().position());
    Touch(OrvoTouchManager::STATE_MOVING, {0, 0, 10});
    Touch(OrvoTouchManager::STATE_MOVING, {0, 0, 10});
    Touch(OrvoTouchManager::STATE_ENDED, {0, 0, 10});
    EXPECT_EQ(front->calls, "iebmme");
    EXPECT_FALSE(front->hasBegan);
    EXPECT_EQ(back->calls, "iee") << "the other button only ends";
}

// With nothing hit in the began frame, neither button has begun, so moving over them later adds no
// letter. No e is added either, as none of the three frames carries the ended state.
TEST_F(ActButtons, ATouchThatBeganElsewhereAndSlidesOverGivesNothing) {
    Touch(OrvoTouchManager::STATE_BEGAN, {0, 10, 10}); // empty sky
    Touch(OrvoTouchManager::STATE_MOVING, front->transform().position());
    Touch(OrvoTouchManager::STATE_MOVING, back->transform().position());
    EXPECT_EQ(front->calls, "ie");
    EXPECT_EQ(back->calls, "ie");
}

TEST_F(ActButtons, AButtonBehindAnotherColliderDoesNotReact) {
    // Aiming at hidden gives the same screen point as aiming at front, so front takes both the b
    // and the m.
    Touch(OrvoTouchManager::STATE_BEGAN, hidden->transform().position());
    Touch(OrvoTouchManager::STATE_MOVING, hidden->transform().position());
    EXPECT_EQ(hidden->calls, "ie");
    EXPECT_EQ(front->calls, "iebm") << "the ray meets the front box first";
    EXPECT_FALSE(hidden->hasBegan);
}

// Both cameras keep the pose they were created with, so the same screen point leads each one's ray
// to the button, and one began frame gives two b's.
TEST_F(ActButtons, TwoCamerasSeeingTheButtonBeginItTwice) {
    world.CreateObject("Camera2")->AddComponent<engine::Camera>();
    OtherLetterButton* other = Box<OtherLetterButton>("Other", {2, -2, 10}, 1);
    // The button has to start in a frame before the touch: a starting button sets the state to
    // ended, which would wipe out the began state.
    world.Frame(kFrame);
    Touch(OrvoTouchManager::STATE_BEGAN, other->transform().position());
    EXPECT_EQ(other->calls, "iebb");
    EXPECT_TRUE(other->hasBegan);
}

// The key press travels through four components of one object: the close component clicks the
// button, its listener sends "Closed", and the counter adds one. Three held frames give 3 clicks,
// and the frame that takes in the release adds none.
TEST(CloseInvoke, TheBackKeyClicksTheButtonOnEveryFrameItIsHeld) {
    engine::World world;
    engine::Object* dialog = world.CreateObject("Close");
    dialog->AddComponent<engine::UiButton>();
    auto* listener = dialog->AddComponent<engine::UiButtonMessage>();
    listener->message.method = "Closed";
    auto* closed = dialog->AddComponent<ClickCount>();
    dialog->AddComponent<game::OrvoButtonCloseInvoke>();
    world.Frame(kFrame);
    // A queued key change takes effect in the next frame and holds until the release is queued, so
    // one press covers the three frames below.
    world.input().QueueKey("escape", true);
    for (int i = 0; i < 3; ++i) {
        world.Frame(kFrame);
    }
    world.input().QueueKey("escape", false);
    world.Frame(kFrame);
    EXPECT_EQ(closed->clicks, 3);
}

} // namespace
