// SDL events in, the engine's input out: synthetic events pushed onto SDL's queue (no display needed) and
// virtual game controllers SDL drives like real ones.

#include "engine/platform/PlatformEvents.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace engine {
// Readable failures for pixel positions.
static void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
} // namespace engine

namespace {

using engine::Vec2;
using engine::Vec3;

// Pushes made-up SDL events through the event pump and checks what comes out in the world's input,
// the window requests, the game's time and sound, and the quit flag. Tests queue events with the
// small helpers, then call Frame(), which polls SDL's queue into the world and runs one world
// frame; only after that do they read results. Everything queued between two Frame() calls arrives
// in the same frame. Screen size, quit request and listener pause are static and SDL's queue is
// shared by the process, so each test starts by resetting the statics and draining the queue.
class PlatformEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(800, 600);
        engine::Application::ResetQuit();
        engine::AudioListener::pause = false;
        // Whatever the machine has plugged in (or a previous test left) is opened and settled first.
        Frame();
    }
    // Runs even when an ASSERT leaves the test early, so a test that stops while focus is lost
    // does not hand a paused listener to the next one.
    void TearDown() override {
        engine::Application::ResetQuit();
        engine::AudioListener::pause = false;
    }

    // Takes the event by value and SDL copies it into its queue, so callers can alter their event
    // and push it again. The ASSERT leaves only this helper, not the test that called it.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The modifier travels inside the event, so Alt+Return can be tested without pushing an Alt
    // key press first.
    void Key(SDL_Keycode code, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Push(e);
    }
    // Positions are fractions of the window from 0 to 1 with y down, as SDL reports them. All
    // fingers share one touch device and differ only in their finger id.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // The pump's requests for this frame, after the world has published the input.
    engine::WindowRequests Frame() {
        // Polling comes first: in the other order, an event pushed before this call would miss the
        // frame that is about to run.
        engine::WindowRequests r = events.Poll(world);
        world.Frame(1.0f / 60);
        return r;
    }
    // An axis reading one analog source as it is, for looking at the source's value.
    float Analog(const std::string& source) {
        engine::AxisBinding b;
        b.name = source;
        b.analog = source;
        // Without a dead zone, small readings come through instead of being cut to 0.
        b.dead = 0;
        world.input().SetAxis(b);
        return world.input().GetAxisRaw(source);
    }

    // gtest builds a new fixture for each test, so neither object carries over. Members are
    // destroyed in reverse order: the pump goes before the world.
    engine::World world;
    engine::PlatformEvents events;
};

TEST_F(PlatformEventsTest, KeycodesBecomeTheEngineKeyNames) {
    const struct {
        SDL_Keycode code;
        const char* name;
    } keys[] = {
        {SDLK_a, "a"},
        {SDLK_z, "z"},
        {SDLK_0, "0"},
        {SDLK_9, "9"},
        {SDLK_UP, "up"},
        {SDLK_DOWN, "down"},
        {SDLK_LEFT, "left"},
        {SDLK_RIGHT, "right"},
        {SDLK_SPACE, "space"},
        {SDLK_ESCAPE, "escape"},
        {SDLK_RETURN, "return"},
        {SDLK_BACKSPACE, "backspace"},
        {SDLK_TAB, "tab"},
        {SDLK_LSHIFT, "left shift"},
        {SDLK_RSHIFT, "right shift"},
        {SDLK_LCTRL, "left ctrl"},
        {SDLK_RALT, "right alt"},
        {SDLK_PAGEUP, "page up"},
        {SDLK_F1, "f1"},
        {SDLK_F10, "f10"},
        {SDLK_KP_5, "[5]"},
        {SDLK_KP_PLUS, "[+]"},
        {SDLK_KP_ENTER, "enter"},
        {SDLK_MINUS, "-"},
        {SDLK_SLASH, "/"},
    };
    // The press and the release get a frame each, because down and up are reported for the frame
    // they happen in. Every row must end with no key held, so a key that sticks fails at its own
    // row.
    for (const auto& k : keys) {
        Key(k.code, true);
        Frame();
        EXPECT_TRUE(world.input().GetKeyDown(k.name)) << k.name;
        EXPECT_TRUE(world.input().GetKey(k.name)) << k.name;
        Key(k.code, false);
        Frame();
        EXPECT_TRUE(world.input().GetKeyUp(k.name)) << k.name;
        EXPECT_FALSE(world.input().anyKey()) << k.name;
    }
    // A key without a name is not reported at all.
    Key(SDLK_AUDIOMUTE, true);
    Frame();
    // The loop ended with no key held, so a true here could only come from the mute key.
    EXPECT_FALSE(world.input().anyKey());
}

TEST_F(PlatformEventsTest, WindowShortcutsGoToTheWindowNotTheGame) {
    Key(SDLK_F11, true);
    engine::WindowRequests r = Frame();
    EXPECT_TRUE(r.toggleFullScreen);
    EXPECT_FALSE(r.screenshot);
    EXPECT_FALSE(world.input().anyKey());

    // The F11 release shares a frame with the F12 press: the full-screen request must neither
    // linger from the last frame nor fire again on the key-up.
    Key(SDLK_F11, false);
    Key(SDLK_F12, true);
    r = Frame();
    EXPECT_FALSE(r.toggleFullScreen);
    EXPECT_TRUE(r.screenshot);
    EXPECT_FALSE(world.input().anyKey());

    // F12 has not been released, so this is the event SDL sends while a key stays down; only the
    // repeat flag tells it from a new press.
    Key(SDLK_F12, true, KMOD_NONE, true);
    EXPECT_FALSE(Frame().screenshot) << "a held key's repeats take no second screenshot";

    Key(SDLK_RETURN, true, KMOD_LALT);
    r = Frame();
    EXPECT_TRUE(r.toggleFullScreen);
    EXPECT_FALSE(world.input().GetKey("return"));

    // The release comes first so that the next Return is a fresh press. Without Alt, the same key
    // now belongs to the game.
    Key(SDLK_RETURN, false);
    Key(SDLK_RETURN, true);
    r = Frame();
    EXPECT_FALSE(r.toggleFullScreen);
    EXPECT_TRUE(world.input().GetKeyDown("return"));
}

// Points are scaled to pixels and then y is flipped against the last row. At scale 2 the point
// (100, 100) is 200 pixels from the left and from the top, and 600 - 1 - 200 = 399 from the
// bottom.
TEST_F(PlatformEventsTest, MouseCountsPixelsFromTheBottomLeft) {
    const struct {
        int x, y;      // window points, y down
        float scale;   // pixels per point
        Vec2 expected; // pixels, y up
    } cases[] = {
        {0, 0, 1, {0, 599}},
        {10, 599, 1, {10, 0}},
        {799, 300, 1, {799, 299}},
        {100, 100, 2, {200, 399}},
    };
    for (const auto& c : cases) {
        events.SetPixelScale(c.scale, c.scale);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = c.x;
        e.motion.y = c.y;
        Push(e);
        Frame();
        EXPECT_EQ(world.input().mousePosition(), c.expected) << c.x << ", " << c.y << " at scale " << c.scale;
    }
}

// The engine's button numbers are not SDL's minus one: SDL counts left 1, middle 2, right 3, while
// the engine has left 0, right 1, middle 2.
TEST_F(PlatformEventsTest, MouseButtonsAndWheel) {
    const struct {
        Uint8 sdl;
        int engine;
    } buttons[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (const auto& b : buttons) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = b.sdl;
        e.button.x = 40;
        e.button.y = 100;
        Push(e);
        Frame();
        EXPECT_TRUE(world.input().GetMouseButtonDown(b.engine)) << b.engine;
        // No motion event comes before the first press, so the position has to be taken from the
        // button event: 600 - 1 - 100 = 499.
        EXPECT_EQ(world.input().mousePosition(), Vec2(40, 499)) << "the press lands where it happened";
        e.type = SDL_MOUSEBUTTONUP;
        Push(e);
        Frame();
        EXPECT_TRUE(world.input().GetMouseButtonUp(b.engine)) << b.engine;
    }

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The whole-step field wheel.y stays 0, so a reading of 1.5 can only come from the precise
    // value.
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(wheel);
    Frame();
    EXPECT_FLOAT_EQ(world.input().mouseScroll(), 1.5f);
    // The amount stays 1.5 and only the direction flag changes, so the pump itself has to turn the
    // sign.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(wheel);
    Frame();
    EXPECT_FLOAT_EQ(world.input().mouseScroll(), -1.5f) << "natural scrolling still reads away-positive";
}

TEST_F(PlatformEventsTest, FingersBecomeTouchesWithSmallIds) {
    // With 801 by 601 pixels the last column is 800 and the last row 600, so the fractions land on
    // whole pixels: 0.5 * 800 = 400 and 600 - 0.25 * 600 = 450.
    engine::Screen::SetSize(801, 601);
    Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 1002, 0.0f, 1.0f);
    Frame();
    ASSERT_EQ(world.input().touchCount(), 2);
    EXPECT_FALSE(world.input().touchSupported()) << "the desktop's UI keeps following the mouse";
    const engine::Touch& first = world.input().GetTouch(0);
    EXPECT_EQ(first.fingerId, 0);
    EXPECT_EQ(first.phase, engine::TouchPhase::Began);
    EXPECT_EQ(first.position, Vec2(400, 450));
    EXPECT_EQ(world.input().GetTouch(1).fingerId, 1);
    EXPECT_EQ(world.input().GetTouch(1).position, Vec2(0, 0));

    // From 0.5 to 0.75 of 800 is 400 to 600, hence a delta of 200 in x and none in y.
    Finger(SDL_FINGERMOTION, 1001, 0.75f, 0.25f);
    Finger(SDL_FINGERUP, 1002, 0.0f, 1.0f);
    Frame();
    EXPECT_EQ(world.input().GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(world.input().GetTouch(0).deltaPosition, Vec2(200, 0));
    // A lifted finger is still listed in the frame it ends, so the game gets to see the end.
    EXPECT_EQ(world.input().GetTouch(1).phase, engine::TouchPhase::Ended);

    // The freed id is handed to the next finger that goes down.
    Finger(SDL_FINGERDOWN, 1003, 0.1f, 0.1f);
    Frame();
    // Finger 1001 is still down and the ended touch has dropped out, so the new finger brings the
    // count back to two.
    ASSERT_EQ(world.input().touchCount(), 2);
    EXPECT_EQ(world.input().GetTouch(1).fingerId, 1);
}

TEST_F(PlatformEventsTest, APhoneOnTheDesktopTakesTheMouseAsAFingerAndTheArrowsAsTilt) {
    // Touch support is expected at once, while the resting tilt is read after a frame has run.
    events.SetPhoneMode(true, world.input());
    EXPECT_TRUE(world.input().touchSupported());
    Frame();
    EXPECT_EQ(world.input().acceleration(), Vec3(0, 0, -1)) << "the phone starts lying face up";

    // A real finger already down keeps its id; the mouse takes the next free one and never clicks.
    Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40;
    e.button.y = 100;
    Push(e);
    Frame();
    ASSERT_EQ(world.input().touchCount(), 2);
    EXPECT_EQ(world.input().GetTouch(1).fingerId, 1);
    EXPECT_EQ(world.input().GetTouch(1).phase, engine::TouchPhase::Began);
    EXPECT_EQ(world.input().GetTouch(1).position, Vec2(40, 499));
    EXPECT_FALSE(world.input().GetMouseButton(0));
    // At one pixel per point, moving from x 40 to x 60 on the same row gives a delta of (20, 0).
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 60;
    move.motion.y = 100;
    Push(move);
    Frame();
    EXPECT_EQ(world.input().GetTouch(1).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(world.input().GetTouch(1).deltaPosition, Vec2(20, 0));
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
    Frame();
    EXPECT_EQ(world.input().GetTouch(1).phase, engine::TouchPhase::Ended);

    // Right arrow tips the right edge down, up tips the far edge down; letting go lays the phone flat again.
    Key(SDLK_RIGHT, true);
    Key(SDLK_UP, true);
    Frame();
    const Vec3 a = world.input().acceleration();
    // An x of 0.5 is the sine of a 30 degree tilt. With y above 0.4, the length of 1 checked below
    // leaves z a size of at most about 0.77, so the far edge cannot tip without z giving way.
    EXPECT_NEAR(a.x, 0.5f, 1e-3f);
    EXPECT_GT(a.y, 0.4f);
    EXPECT_NEAR(a.Length(), 1.0f, 1e-4f) << "still gravity's pull alone";
    EXPECT_FALSE(world.input().GetKey("right")) << "on a phone the arrows are the tilt, not keys";
    // Neither arrow gets a key-up event; the focus loss alone has to let go of them.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_EQ(world.input().acceleration(), Vec3(0, 0, -1)) << "no arrow stays held through a focus loss";
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
}

// Each row sets the game's own values, loses focus twice, may change the scale while away, and
// regains focus. The rows share one pump, so a pause left behind by one row would show in the
// next.
TEST_F(PlatformEventsTest, FocusLossPausesTimeAndSoundAndRegainRestoresWhatTheGameHad) {
    const struct {
        const char* what;
        float scale;         // the game's time scale before focus is lost
        bool soundPaused;    // the game's sound pause before focus is lost
        float gameSetsScale; // what the game sets while the window is away; < 0 for nothing
        float scaleAfter;    // expected after focus is back
    } cases[] = {
        {"running game", 1, false, -1, 1},
        {"slow motion", 0.25f, false, -1, 0.25f},
        {"game paused by its menu", 0, true, -1, 0},
        {"game changed the scale meanwhile", 1, false, 2, 2},
    };
    for (const auto& c : cases) {
        world.time().timeScale = c.scale;
        engine::AudioListener::pause = c.soundPaused;
        Window(SDL_WINDOWEVENT_FOCUS_LOST);
        Frame();
        EXPECT_EQ(world.time().timeScale, 0) << c.what;
        EXPECT_TRUE(engine::AudioListener::pause) << c.what;
        EXPECT_TRUE(events.focusPause().paused()) << c.what;
        // A second loss must not take the pause for the game's own values.
        Window(SDL_WINDOWEVENT_FOCUS_LOST);
        Frame();
        if (c.gameSetsScale >= 0) {
            // Set between the loss and the regain, so simply writing back the saved scale of 1
            // would fail the last row, which expects 2.
            world.time().timeScale = c.gameSetsScale;
        }
        Window(SDL_WINDOWEVENT_FOCUS_GAINED);
        Frame();
        EXPECT_EQ(world.time().timeScale, c.scaleAfter) << c.what;
        EXPECT_EQ(engine::AudioListener::pause, c.soundPaused) << c.what;
        EXPECT_FALSE(events.focusPause().paused()) << c.what;
    }
}

TEST_F(PlatformEventsTest, FocusLossReleasesHeldKeys) {
    Key(SDLK_w, true);
    Frame();
    ASSERT_TRUE(world.input().GetKey("w"));
    // No key-up is pushed for w, so the release has to come from the pump's handling of the focus
    // loss.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(world.input().GetKey("w")) << "the key-up happens in another window";
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
}

TEST_F(PlatformEventsTest, CloseButtonQuitsThroughTheApplication) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    // Polls without running a world frame: the quit request must already stand when the pump
    // returns.
    events.Poll(world);
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(PlatformEventsTest, ResizeIsReportedToTheWindow) {
    // SDL sends this event for every change of size, including those the program makes itself,
    // whereas its RESIZED event covers outside changes only.
    Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_TRUE(Frame().resized);
    // The request lasts for one poll; the second frame has no new event and must report nothing.
    EXPECT_FALSE(Frame().resized);
}

// A game controller SDL drives through its virtual joystick driver, as if plugged in.
class VirtualController {
public:
    // The type makes SDL treat the device as a game controller. Having as many axes and buttons as
    // the controller enums lets the tests use those constants directly as joystick indices.
    // Attaching returns a negative value on failure, which plugged() reports.
    VirtualController() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        index_ = SDL_JoystickAttachVirtualEx(&d);
    }
    // Also detaches the device when a test stops at a failed ASSERT, so it does not stay plugged
    // in for the tests that follow.
    ~VirtualController() { Unplug(); }
    bool plugged() const { return index_ >= 0; }
    void Unplug() {
        if (index_ >= 0) {
            SDL_JoystickDetachVirtual(index_);
            // Marks the device as gone, so the destructor does nothing after an explicit Unplug().
            index_ = -1;
        }
    }
    // The controller's joystick once the pump has opened it.
    SDL_Joystick* joystick() const {
        // SDL finds only opened joysticks by instance id, so this gives null until a Frame() has
        // let the pump open the device.
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
    }

private:
    int index_ = -1;
};

TEST_F(PlatformEventsTest, ControllerSticksTriggersAndButtonsWithHotPlug) {
    engine::LogCapture log;
    // Real controllers may be plugged into the machine, so the test compares against this count
    // instead of expecting exactly one.
    const int before = events.controllerCount();
    VirtualController pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    Frame();
    ASSERT_EQ(events.controllerCount(), before + 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "game controller connected"));
    SDL_Joystick* j = pad.joystick();
    ASSERT_NE(j, nullptr);

    const struct {
        SDL_GameControllerAxis axis;
        Sint16 raw;
        const char* source;
        float expected;
    } axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "gamepad leftx", 1},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "gamepad leftx", -1},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "gamepad lefty", 1},    // pushed away from the player: up
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, "gamepad lefty", -0.5f}, // pulled back: down
        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, "gamepad rightx", -0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "gamepad righty", -1},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "gamepad righttrigger", 1},
        // A joystick's trigger axes span its whole range, which the controller mapping turns into
        // released..pulled.
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, "gamepad lefttrigger", 0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768, "gamepad lefttrigger", 0},
    };
    for (const auto& a : axes) {
        // SDL takes over a virtual axis value when it next updates its joysticks, so a frame has
        // to run before the reading is checked.
        SDL_JoystickSetVirtualAxis(j, a.axis, a.raw);
        Frame();
        // The tolerance covers SDL's uneven range: 16384 / 32767 is slightly above 0.5. A trigger
        // is shifted first, so raw 0 sits halfway between -32768 and 32767 and reads 0.5.
        EXPECT_NEAR(Analog(a.source), a.expected, 1e-3f) << a.source << " at " << a.raw;
    }

    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 1);
    Frame();
    EXPECT_TRUE(world.input().GetKeyDown("joystick button 0"));
    EXPECT_TRUE(world.input().GetKeyDown("joystick button 6"));
    // Only Start is let go, to show that buttons are tracked one by one: button 6 goes up while
    // button 0 stays held.
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 0);
    Frame();
    EXPECT_TRUE(world.input().GetKeyUp("joystick button 6"));
    EXPECT_TRUE(world.input().GetKey("joystick button 0"));

    // Unplugged while held: SDL lets go of everything, and the pump closes it.
    pad.Unplug();
    Frame();
    EXPECT_EQ(events.controllerCount(), before);
    EXPECT_FALSE(world.input().GetKey("joystick button 0"));
    // The stick was last set to -32768, which read as -1, so a 0 shows that the old value does not
    // outlive the controller.
    EXPECT_EQ(Analog("gamepad leftx"), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "game controller disconnected"));
}

// SDL reports the upward push against gravity in m/s^2 with y up; the engine wants gravity's pull
// in g. The rows fix the mapping as x = -x/g, y = z/g, z = -y/g. With the right side down 30
// degrees, (-0.5g, 0.866g, 0) becomes (0.5, 0, -0.866).
TEST_F(PlatformEventsTest, ControllerAccelerometerReadsLikeAPhoneLyingFaceUp) {
    const float g = SDL_STANDARD_GRAVITY;
    const float s = 0.5f, c = 0.8660254f; // sin and cos of 30 degrees
    const struct {
        const char* pose;
        float data[3]; // SDL reading, m/s^2
        Vec3 expected; // g
    } cases[] = {
        {"held level", {0, g, 0}, {0, 0, -1}},
        {"far edge tipped down 30 degrees", {0, g * c, g * s}, {0, s, -c}},
        {"right side tipped down 30 degrees", {-g * s, g * c, 0}, {s, 0, -c}},
    };
    for (const auto& k : cases) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERSENSORUPDATE;
        e.csensor.sensor = SDL_SENSOR_ACCEL;
        e.csensor.data[0] = k.data[0];
        e.csensor.data[1] = k.data[1];
        e.csensor.data[2] = k.data[2];
        Push(e);
        Frame();
        const Vec3 a = world.input().acceleration();
        EXPECT_NEAR(a.x, k.expected.x, 1e-4f) << k.pose;
        EXPECT_NEAR(a.y, k.expected.y, 1e-4f) << k.pose;
        EXPECT_NEAR(a.z, k.expected.z, 1e-4f) << k.pose;
    }
    // A gyroscope update is not a tilt.
    SDL_Event gyro{};
    gyro.type = SDL_CONTROLLERSENSORUPDATE;
    gyro.csensor.sensor = SDL_SENSOR_GYRO;
    gyro.csensor.data[0] = 5;
    Push(gyro);
    Frame();
    // The last row left x at 0.5. Had the gyro's 5 been taken for acceleration, x would be about
    // -0.51.
    EXPECT_NEAR(world.input().acceleration().x, 0.5f, 1e-4f);
}

} // namespace
