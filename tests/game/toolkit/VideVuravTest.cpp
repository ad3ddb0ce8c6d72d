// The toolkit hub: one per run whatever reads it or whatever scene carries another, the frame rate and the
// screen-sleep policy it sets, pause and mute, and the wall-clock frame time.

#include "game/toolkit/VideVurav.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/toolkit/OrvoServiceModule.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using game::VideVurav;

// The hub is made from a template among the game's assets, so the assets path must be set before
// the first call of Instance. TearDown undoes the platform, the sleep policy and the sound pause,
// which outlive the world.
class Hub : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR); }
    void TearDown() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
        engine::AudioListener::pause = false;
    }

    engine::World world;
};

TEST_F(Hub, IsMadeOnceFromItsTemplateWithItsServicesStartedAndOutlivesASecondHub) {
    VideVurav& first = VideVurav::Instance();
    EXPECT_EQ(&VideVurav::Instance(), &first);
    EXPECT_EQ(first.name(), "VideVurav");
    // This asserts because the next two lines read through the pointers.
    ASSERT_TRUE(first.LocalNotification && first.RecordGameplay && first.Social) << "the template's services";
    EXPECT_TRUE(first.RecordGameplay->initialized);
    EXPECT_TRUE(first.Social->initialized);

    // A scene that carries a hub of its own: that one goes at once.
    engine::Object* carried = world.CreateObject("SceneHub");
    // The first hub already exists when this one is added, so the one that goes is the newcomer,
    // and references to the first stay good.
    carried->AddComponent<VideVurav>();
    world.Frame(0.02f);
    EXPECT_EQ(world.FindObjectsOfType<VideVurav>().size(), 1u);
    EXPECT_EQ(&VideVurav::Instance(), &first);
}

TEST_F(Hub, RunsAtThirtyFramesOnPhonesAndSixtyElsewhereAndKeepsTheScreenAwake) {
    const std::vector<std::pair<engine::RuntimePlatform, int>> cases = {
        {engine::RuntimePlatform::LinuxPlayer, 60},
        {engine::RuntimePlatform::Headless, 60},
        {engine::RuntimePlatform::Android, 30},
        {engine::RuntimePlatform::IPhonePlayer, 30},
    };
    for (const auto& [platform, rate] : cases) {
        // A hub sets the frame rate when it is made and there is one per world, so each platform
        // needs a new world, with the platform set before Instance is called.
        engine::World run;
        engine::Application::SetPlatform(platform);
        // Starting from the system's policy shows that the change to NeverSleep came from this hub
        // and not from the one in the previous round.
        engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
        VideVurav::Instance();
        EXPECT_EQ(engine::Time::targetFrameRate(), rate) << "platform " << static_cast<int>(platform);
        EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    }
}

struct PauseCase {
    const char* name;
    float scale;             // game-time scale before the calls
    float oldScale;          // oldTimeScale before the calls
    std::vector<bool> calls; // PauseGame arguments, in order
    float expectedScale;     // scale after the calls
    bool expectedSoundHeld;  // the global sound pause after the calls
};

TEST_F(Hub, PausesAndResumesGameTimeAndSound) {
    const std::vector<PauseCase> cases = {
        {"pause at 0.5", 0.5f, 1, {true}, 0, true},
        {"pause at 0.5 then resume", 0.5f, 1, {true, false}, 0.5f, false},
        {"pause twice then resume", 0.5f, 1, {true, true, false}, 0.5f, false},
        {"resume without a pause", 0.5f, 1, {false}, 1, false},
        {"resume with a stored scale of 0", 0, 0, {false}, 1, false},
        {"pause and resume at scale 0", 0, 1, {true, false}, 1, false},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(c.scale);
        // The stored scale is static and survives from case to case, so each case sets it as well
        // as the current scale.
        VideVurav::oldTimeScale() = c.oldScale;
        for (bool pause : c.calls) {
            VideVurav::PauseGame(pause);
        }
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.expectedScale);
        EXPECT_EQ(engine::AudioListener::pause, c.expectedSoundHeld);
    }
}

TEST_F(Hub, MutesSoundWithoutTouchingGameTime) {
    engine::Time::SetTimeScale(0.5f);
    VideVurav::MuteAudio(true);
    EXPECT_TRUE(engine::AudioListener::pause);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    VideVurav::MuteAudio(false);
    EXPECT_FALSE(engine::AudioListener::pause);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(Hub, MeasuresFrameTimeOnTheWallClockWhileGameTimeStands) {
    VideVurav::Instance();
    // The hub needs one frame to note a time from which the next frame can be measured.
    world.Frame(0.02f);
    VideVurav::PauseGame(true);
    // The lengths differ so that a constant, or the value of the frame before, can't pass. Game
    // time is paused throughout, yet the second frame must still measure 0.1.
    for (float frame : {0.05f, 0.1f, 0.025f}) {
        world.Frame(frame);
        EXPECT_NEAR(VideVurav::realDeltaTime(), frame, 1e-5f);
    }
    // The hub's last noted time is the current wall-clock time, which is what makes the next
    // difference exactly one frame long.
    EXPECT_NEAR(VideVurav::lastFrameTime(), engine::Time::realtimeSinceStartup(), 1e-5f);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0) << "game time stood still meanwhile";
}

TEST_F(Hub, ServicesHideTheirButtonsWhenTheyStart) {
    engine::Object* holder = world.CreateObject("Services");
    auto* service = holder->AddComponent<game::OrvoServiceModule>();
    engine::Object* leaderboard = world.CreateObject("ButtonLeaderboard");
    // The null entry stands for a button slot left unfilled, which Init has to step over to finish
    // and set initialized.
    service->buttons = {leaderboard, nullptr};
    service->Init();
    EXPECT_FALSE(leaderboard->activeSelf());
    EXPECT_TRUE(service->initialized);
}

} // namespace
