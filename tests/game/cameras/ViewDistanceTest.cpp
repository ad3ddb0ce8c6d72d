// How far the game draws and how cameras fit the screen: the 5 s view-distance cycle, a camera's own fog
// switch, the orthographic fit to the screen's shape and the minimap's square in the top-right corner.

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/cameras/CameraFarController.h"
#include "game/cameras/CameraResize.h"
#include "game/cameras/CameraSquareSize.h"
#include "game/cameras/FogCamera.h"

#include <gtest/gtest.h>

namespace {

// Runs the camera components in a bare world, frame by frame, and reads back what they wrote to
// the cameras and to the global render settings. Those settings and the screen size are static and
// outlast a test's world, so the fixture puts them back after each test. At this frame length the
// 5 s cycle takes 150 frames, and the tests run to just before or just after that point.
constexpr float kFrame = 1.0f / 30;

class ViewDistance : public ::testing::Test {
protected:
    void TearDown() override {
        engine::RenderSettings::Reset();
        engine::Screen::SetSize(savedWidth, savedHeight);
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame, where plain truncation could lose one to
        // float error: 4.8 s gives 144 frames and 0.3 s gives 9.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
            world.Frame(kFrame);
        }
    }
    engine::Camera* NewCamera(const char* name) {
        return world.CreateObject(name)->AddComponent<engine::Camera>();
    }

    // Read while the fixture is being built, before a test body can change the screen, so TearDown
    // restores the size found at the start.
    int savedWidth = engine::Screen::width();
    int savedHeight = engine::Screen::height();
    engine::World world;
};

TEST_F(ViewDistance, FogAndEveryFarPlaneAreSetAtOnceAndAgainWithin5s) {
    engine::Camera* first = NewCamera("First");
    world.CreateObject("ViewDistance")->AddComponent<game::CameraFarController>();
    world.Frame(kFrame);
    EXPECT_EQ(engine::RenderSettings::fogStartDistance, 1000);
    EXPECT_EQ(engine::RenderSettings::fogEndDistance, 2000);
    EXPECT_EQ(first->farClipPlane, 2100);

    first->farClipPlane = 300;
    // This camera is created after the first cycle, so it gets its far plane only if a cycle looks
    // the cameras up afresh.
    engine::Camera* later = NewCamera("Later");
    later->farClipPlane = 50;
    engine::RenderSettings::fogEndDistance = 10;
    // With the first frame this makes 145 frames, about 4.83 s. The 9 frames that follow bring it
    // to 154, about 5.13 s, so the second cycle falls between the two checks.
    Run(4.8f);
    EXPECT_EQ(first->farClipPlane, 300) << "nothing happens between two cycles";
    Run(0.3f);
    EXPECT_EQ(first->farClipPlane, 2100);
    EXPECT_EQ(later->farClipPlane, 2100);
    EXPECT_EQ(engine::RenderSettings::fogEndDistance, 2000);
}

// The fog is drawn: switched on (it is off until something switches it), in the sky's colour so that the city
// fades into it, and switched on again if something switched it off.
TEST_F(ViewDistance, TheKeeperSwitchesTheFogOnInTheSkysColour) {
    engine::Camera* main = NewCamera("Main");
    main->gameObject().SetTag("MainCamera");
    main->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    // A precondition: if the fog were already on, the check after the first frame would prove
    // nothing.
    ASSERT_FALSE(engine::RenderSettings::fog);
    world.CreateObject("ViewDistance")->AddComponent<game::CameraFarController>();
    world.Frame(kFrame);
    EXPECT_TRUE(engine::RenderSettings::fog);
    EXPECT_EQ(engine::RenderSettings::fogColor, main->backgroundColor);
    engine::RenderSettings::fog = false;
    Run(5.1f);
    EXPECT_TRUE(engine::RenderSettings::fog);
}

TEST_F(ViewDistance, TheKeeperOutlivesTheSceneItStartedIn) {
    engine::Scene& first = world.CreateScene("First");
    world.SetActiveScene(first);
    world.CreateObject("ViewDistance")->AddComponent<game::CameraFarController>();
    // The keeper gets a frame in its first scene before that scene is unloaded, so what must
    // survive is a cycle already under way.
    world.Frame(kFrame);
    world.SetActiveScene(world.CreateScene("Second"));
    world.UnloadScene(first);
    ASSERT_NE(world.Find("ViewDistance"), nullptr);
    engine::Camera* camera = NewCamera("AfterTheLoad");
    Run(5.1f);
    EXPECT_EQ(camera->farClipPlane, 2100) << "the cycle goes on";
}

TEST_F(ViewDistance, AFogCameraSwitchesTheFogOnlyWhileItDraws) {
    engine::Object* minimap = world.CreateObject("Minimap");
    auto* fog = minimap->AddComponent<game::FogCamera>();
    fog->enableFog = false;
    for (bool sceneFog : {true, false}) {
        engine::RenderSettings::fog = sceneFog;
        // The two messages are sent by hand in place of a real draw. The first applies the
        // camera's own switch and the second brings back the scene's value. Both scene values are
        // tried, so a restore that always wrote the same one would fail.
        minimap->SendMessage("OnPreRender");
        EXPECT_FALSE(engine::RenderSettings::fog);
        minimap->SendMessage("OnPostRender");
        EXPECT_EQ(engine::RenderSettings::fog, sceneFog);
    }
    fog->enableFog = true;
    engine::RenderSettings::fog = false;
    minimap->SendMessage("OnPreRender");
    EXPECT_TRUE(engine::RenderSettings::fog);
    minimap->SendMessage("OnPostRender");
    EXPECT_FALSE(engine::RenderSettings::fog);
}

// The visible width follows from the size times width over height, which is about 1.778 in each
// row: 1 x 1.778, 4/3 x 1.333 and 0.8 x 2.222.
TEST_F(ViewDistance, AnOrthographicCameraKeepsItsVisibleWidthOnAnyScreen) {
    for (auto [width, height, size] :
         {std::tuple{1920, 1080, 1.0f}, std::tuple{2048, 1536, 4.0f / 3}, std::tuple{2400, 1080, 0.8f}}) {
        engine::Screen::SetSize(width, height);
        engine::Camera* camera = NewCamera("Ticker");
        camera->orthographic = true;
        camera->gameObject().AddComponent<game::CameraResize>();
        world.Frame(kFrame);
        EXPECT_NEAR(camera->orthographicSize, size, 1e-5f) << width << " x " << height;
    }
}

TEST_F(ViewDistance, TheMinimapIsASquareInTheTopRightCorner) {
    engine::Screen::SetSize(1920, 1080);
    engine::Camera* camera = NewCamera("MinimapCamera");
    auto* square = camera->gameObject().AddComponent<game::CameraSquareSize>();
    world.Frame(kFrame);
    for (float scale : {1.0f, 2.0f}) {
        square->reScaleCamera(scale);
        engine::Rect px = camera->pixelRect();
        // 288 pixels are 0.15 of the 1920 width. The height must match in pixels, so as a share of
        // the 1080 it is larger, about 0.267. The margins are a hundredth of each side and stay
        // put at scale 2, so the square grows to the left and downwards.
        EXPECT_NEAR(px.width, 288 * scale, 0.01f);
        EXPECT_NEAR(px.height, 288 * scale, 0.01f);
        EXPECT_NEAR((1 - camera->rect.xMax()) * 1920, 19.2f, 0.01f) << "from the right edge";
        EXPECT_NEAR((1 - camera->rect.yMax()) * 1080, 10.8f, 0.01f) << "from the top";
    }
}

} // namespace
