// The small pieces of the menus: the white screen fade counted in draws, the device back key, the help
// toggle, the button listener and the placement in a camera's view.

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/flow/AutoScreenPosition.h"
#include "game/flow/DeviceBackButton.h"
#include "game/flow/HelpMenuController.h"
#include "game/flow/MenuButtonListener.h"
#include "game/flow/ScreenFade.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives the small menu components in a bare world and checks them draw by draw. The fixture
// builds a screen image with a fade on it and a MessageLog that writes down what it is sent; Draw
// numbers the frame and runs it, so a logged message tells when it came. Tests of the other pieces
// add their component to the same world, feed it keys or call it directly, then read the log, the
// panel or the position.
constexpr float kFrame = 1.0f / 30;

// Records the messages it is sent, with the frame each arrived in.
class MessageLog : public engine::Behaviour {
    ROTOR_COMPONENT(MessageLog, engine::Behaviour)
public:
    std::vector<std::string> received; // "name@draw" per message
    int draw = 0;                      // the draw the test is at
    void White() { received.push_back("White@" + std::to_string(draw)); }
    void Other() { received.push_back("Other@" + std::to_string(draw)); }
    void Clicked(engine::Object* sender) { received.push_back("Clicked:" + (sender ? sender->name() : "")); }
};
// The pieces under test send messages by method name, as strings such as "White", so a new handler
// has to be listed here too.
ROTOR_REFLECT(MessageLog) {
    ROTOR_METHOD(White);
    ROTOR_METHOD(Other);
    ROTOR_METHOD(Clicked);
}

class MenuPieces : public ::testing::Test {
protected:
    // The closing frame runs the new components once. It calls world.Frame and not Draw, so the
    // draw count is still 0 when a test begins.
    MenuPieces() {
        engine::Object* o = world.CreateObject("ScreenFade");
        image = o->AddComponent<engine::ScreenImage>();
        fade = o->AddComponent<game::ScreenFade>();
        fade->currentGUITexture = image;
        receiver = world.CreateObject("Receiver")->AddComponent<MessageLog>();
        world.Frame(kFrame);
    }
    // Application keeps the platform across tests, so the back key test's Android must not reach
    // the next one.
    ~MenuPieces() override { engine::Application::SetPlatform(engine::RuntimePlatform::Headless); }

    // One frame: one draw of the overlay.
    void Draw() {
        // Counted before the frame runs, so a message sent during the eighth draw is logged as @8.
        ++receiver->draw;
        world.Frame(kFrame);
    }
    // Draws until the fade is idle; the number of draws it took.
    int DrawsUntilIdle() {
        // The first draw counts as 1 even if the fade was idle already; the limit turns a fade
        // that doesn't end into -1 rather than a hang.
        for (int n = 1; n <= 1000; ++n) {
            Draw();
            if (fade->status == game::ScreenFade::Status::idle) {
                return n;
            }
        }
        return -1;
    }

    engine::World world;
    engine::ScreenImage* image = nullptr;
    game::ScreenFade* fade = nullptr;
    MessageLog* receiver = nullptr;
};

TEST_F(MenuPieces, FadeIsWhiteAtTheSeventhDrawTellsAtTheEighthAndIsIdleAfterTheSixteenth) {
    game::ScreenFade::Fade(&receiver->gameObject(), "White", 0.05f);
    for (int i = 1; i <= 6; ++i) {
        Draw();
        EXPECT_EQ(fade->status, game::ScreenFade::Status::fade_in) << "draw " << i;
    }
    Draw();
    EXPECT_EQ(fade->status, game::ScreenFade::Status::fade_max);
    EXPECT_EQ(image->color.a, 1);
    // The image is fully white at draw 7, but the target is told one draw later. The 9 further
    // draws below then make 16 in total.
    EXPECT_TRUE(receiver->received.empty());
    EXPECT_EQ(DrawsUntilIdle(), 9);
    EXPECT_EQ(receiver->received, std::vector<std::string>{"White@8"});
    EXPECT_EQ(image->color.a, 0) << "transparent once idle";
}

TEST_F(MenuPieces, FadeOutTellsBeforeTheFirstDrawAndIsIdleAfterSixtySevenDraws) {
    game::ScreenFade::FadeOut(&receiver->gameObject(), "White", 0.005f);
    // FadeOut sends the message inside the call: no Draw has run yet, so it carries draw 0.
    EXPECT_EQ(receiver->received, std::vector<std::string>{"White@0"});
    EXPECT_EQ(image->color.a, 1) << "white at once";
    EXPECT_EQ(DrawsUntilIdle(), 67);
    EXPECT_EQ(receiver->received.size(), 1u);
}

TEST_F(MenuPieces, ASecondFadeRestartsFromTransparentAndOnlyItsTargetIsTold) {
    MessageLog* other = world.CreateObject("Other")->AddComponent<MessageLog>();
    game::ScreenFade::Fade(&other->gameObject(), "Other", 0.05f);
    // Five draws at 0.05 leave the first fade short of white, so its message is still unsent when
    // the second fade replaces it.
    for (int i = 0; i < 5; ++i) {
        Draw();
    }
    game::ScreenFade::Fade(&receiver->gameObject(), "White", 0.05f);
    EXPECT_EQ(fade->color.a, 0);
    // Restarts the numbering, so White@8 counts from the second fade and not from the 5 draws
    // before it.
    receiver->draw = 0;
    EXPECT_EQ(DrawsUntilIdle(), 16);
    EXPECT_EQ(receiver->received, std::vector<std::string>{"White@8"});
    EXPECT_TRUE(other->received.empty());
}

TEST_F(MenuPieces, AFadeWithoutATargetStaysWhite) {
    game::ScreenFade::Fade(nullptr, "White", 0.05f);
    // At this rate a fade with a target is idle after 16 draws, so 40 shows that it is held at
    // white and not just slow.
    for (int i = 0; i < 40; ++i) {
        Draw();
    }
    EXPECT_EQ(fade->status, game::ScreenFade::Status::fade_max);
    EXPECT_GE(image->color.a, 1);
}

TEST_F(MenuPieces, TheOverlayCoversTheScreenFivePixelsPastEveryEdge) {
    Draw();
    // Ten more pixels each way, centred, give 5 past each edge: a 480 by 320 screen would make
    // {-245, -165, 490, 330}.
    const float w = static_cast<float>(engine::Screen::width() + 10);
    const float h = static_cast<float>(engine::Screen::height() + 10);
    EXPECT_EQ(image->pixelInset, (engine::Rect{-w / 2, -h / 2, w, h}));
}

TEST_F(MenuPieces, TheBackKeyActsOncePerPressOnPhonesAndNeverOnTheDesktop) {
    auto* back = world.CreateObject("Back")->AddComponent<game::DeviceBackButton>();
    back->action = game::DeviceBackButton::Action::custom;
    back->targetObject = &receiver->gameObject();
    back->functionTarget = "Other";
    struct Case {
        engine::RuntimePlatform platform;
        size_t messages; // after two presses of three frames each
    };
    for (const Case& c :
         {Case{engine::RuntimePlatform::Android, 2}, Case{engine::RuntimePlatform::IPhonePlayer, 2},
          Case{engine::RuntimePlatform::LinuxPlayer, 0}, Case{engine::RuntimePlatform::Headless, 0}}) {
        engine::Application::SetPlatform(c.platform);
        receiver->received.clear();
        // Three frames held and one released per press: acting on the held key would log 6
        // messages instead of 2, and without the released frame the second press would not be a
        // new one.
        for (int press = 0; press < 2; ++press) {
            world.input().QueueKey("escape", true);
            Draw();
            Draw();
            Draw();
            world.input().QueueKey("escape", false);
            Draw();
        }
        EXPECT_EQ(receiver->received.size(), c.messages) << "platform " << static_cast<int>(c.platform);
    }
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    back->action = game::DeviceBackButton::Action::exit;
    // The quit request outlives the test, so it is cleared before, lest an old one pass the check,
    // and after, for the tests that follow.
    engine::Application::ResetQuit();
    world.input().QueueKey("escape", true);
    Draw();
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::ResetQuit();
}

TEST_F(MenuPieces, HelpTogglesOnlyAfterMoreThanFiveFrames) {
    engine::Object* panel = world.CreateObject("HelpPanel");
    panel->SetActive(false);
    auto* help = world.CreateObject("Help")->AddComponent<game::HelpMenuController>();
    help->helpMenu = panel;
    auto pressH = [&] {
        world.input().QueueKey("h", true);
        Draw();
        world.input().QueueKey("h", false);
        Draw();
    };
    pressH(); // frames 1 and 2 since the start: too soon
    EXPECT_FALSE(panel->activeSelf());
    for (int i = 0; i < 4; ++i) {
        Draw();
    }
    pressH(); // the key goes down at frame 7
    EXPECT_TRUE(panel->activeSelf());
    pressH(); // two frames after the toggle
    EXPECT_TRUE(panel->activeSelf());
    for (int i = 0; i < 4; ++i) {
        Draw();
    }
    // The key goes down at frame 15, eight after the toggle at frame 7, so the panel closes again.
    pressH();
    EXPECT_FALSE(panel->activeSelf());
    panel->SetActive(true);
    help->helpExit();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(MenuPieces, AListenerDeliversItsMethodWithItsOwnObject) {
    auto* listener = world.CreateObject("Bell47_button")->AddComponent<game::MenuButtonListener>();
    listener->target = &receiver->gameObject();
    listener->functionTarget = "Clicked";
    listener->OnButtonClicked();
    EXPECT_EQ(receiver->received, std::vector<std::string>{"Clicked:Bell47_button"});
}

TEST_F(MenuPieces, AnObjectIsPlacedAtItsPointOfTheCameraView) {
    auto* camera = world.CreateObject("Camera")->AddComponent<engine::Camera>();
    camera->transform().SetPosition({0, 10, 0});
    auto* placed = world.CreateObject("Placed")->AddComponent<game::AutoScreenPosition>();
    placed->currentCamera = camera;
    // x and y are fractions of the view and z is the distance ahead: for an unrotated camera at
    // height 10 the centre, 20 m out, is (0, 10, 20).
    placed->position = {0.5f, 0.5f, 20};
    Draw();
    const engine::Vec3 p = placed->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 10, 1e-3f);
    EXPECT_NEAR(p.z, 20, 1e-3f) << "20 m ahead of the view centre";
}

} // namespace
