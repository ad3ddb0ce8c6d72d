// The desktop window: refusing to open without a display, and, where a display server is running (Xvfb is
// enough), drawing through the GL backend, following the screen's size and full-screen state, and ending the
// presenting loop from the close button. Under a display the desktop bus library and Mesa's GLX driver keep a
// few hundred bytes until exit, which the leak checker of the sanitizer build would report: this file is a
// test binary of its own, run with LSAN_OPTIONS=detect_leaks=0 (tests/CMakeLists.txt). scripts/test.sh runs
// it under Xvfb when there is no display.

#include "engine/platform/Window.h"

#include "ScopedEnv.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/math/Matrix4.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/RunWindowed.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/ScriptPlayer.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

using platformtest::ScopedEnv;

TEST(Window, DriversThatShowNothingCountAsNoDisplay) {
    for (const char* driver : {"dummy", "offscreen"}) {
        ScopedEnv env("SDL_VIDEODRIVER", driver);
        engine::WindowFailure failure = engine::WindowFailure::None;
        std::string error;
        EXPECT_EQ(engine::Window::Open({}, failure, error), nullptr) << driver;
        EXPECT_EQ(failure, engine::WindowFailure::NoDisplay) << driver;
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
    }
}

TEST(Window, NoDisplayServerIsNoDisplay) {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    for (const char* driver : {static_cast<const char*>(nullptr), "x11"}) {
        ScopedEnv env("SDL_VIDEODRIVER", driver);
        engine::WindowFailure failure = engine::WindowFailure::None;
        std::string error;
        EXPECT_EQ(engine::Window::Open({}, failure, error), nullptr);
        EXPECT_EQ(failure, engine::WindowFailure::NoDisplay) << error;
    }
}

class OpenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display server (run under Xvfb to check the window)";
        }
        engine::WindowOptions options;
        options.title = "window test";
        options.width = 320;
        options.height = 240;
        engine::WindowFailure failure;
        std::string error;
        window_ = engine::Window::Open(options, failure, error);
        ASSERT_NE(window_, nullptr) << error;
        backend_ = window_->CreateBackend(error);
        ASSERT_NE(backend_, nullptr) << error;
    }
    void TearDown() override {
        backend_.reset();
        window_.reset();
        engine::Screen::SetFullScreen(false);
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::GlBackend> backend_;
    engine::PlatformEvents events_;
};

TEST_F(OpenWindowTest, DrawsTheFrameIntoTheWindow) {
    EXPECT_EQ(engine::Screen::width(), 320);
    EXPECT_EQ(engine::Screen::height(), 240);
    engine::RenderFrame frame;
    frame.width = engine::Screen::width();
    frame.height = engine::Screen::height();
    engine::CameraView camera;
    camera.view = engine::Matrix4::Identity();
    camera.projection = engine::Matrix4::Perspective(60, 320.0f / 240, 0.3f, 100);
    camera.clearFlags = engine::ClearFlags::SolidColor;
    camera.backgroundColor = engine::Color(1, 0.5f, 0, 1);
    frame.cameras.push_back(camera);
    // A white square over the bottom-left quarter, through the UI pass.
    frame.ui.push_back(engine::UiQuad::FromRect({0, 0, 160, 120}, engine::Color::White()));
    backend_->Render(frame);
    const engine::Image pixels = backend_->ReadPixels();
    window_->Present();
    ASSERT_EQ(pixels.width, 320);
    ASSERT_EQ(pixels.height, 240);
    const engine::Color clear = pixels.GetPixel(240, 180);
    EXPECT_NEAR(clear.r, 1, 0.02f);
    EXPECT_NEAR(clear.g, 0.5f, 0.02f);
    EXPECT_NEAR(clear.b, 0, 0.02f);
    EXPECT_EQ(pixels.GetPixel(40, 30), engine::Color::White()) << "the UI's bottom-left is the window's";
}

TEST_F(OpenWindowTest, ScreenFollowsTheWindowSizeAndFullScreenState) {
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 400, 300);
    window_->Sync(events_);
    EXPECT_EQ(engine::Screen::width(), 400);
    EXPECT_EQ(engine::Screen::height(), 300);

    engine::Screen::SetFullScreen(true);
    window_->Sync(events_);
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    engine::Screen::SetFullScreen(false);
    window_->Sync(events_);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST(RunWindowed, TheCloseButtonEndsTheLoopThroughTheQuitHandlers) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display server (run under Xvfb to check the window)";
    }
    engine::WindowFailure failure;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open({}, failure, error);
    ASSERT_NE(window, nullptr) << error;
    engine::Application::ResetQuit();
    int handlersRun = 0;
    const int handler = engine::Application::AddQuitHandler([&handlersRun] { ++handlersRun; });
    {
        engine::World world;
        SDL_Event close{};
        close.type = SDL_QUIT;
        SDL_PushEvent(&close);
        engine::PresentOptions present;
        present.maxTime = 5; // a loop deaf to the close button still ends, and fails below
        EXPECT_EQ(engine::RunWindowed(world, *window, present), 0);
        EXPECT_EQ(world.time().frameCount, 1) << "the frame the close button was pressed in still runs";
        EXPECT_STREQ(world.GetSystem<engine::RenderSystem>().backend().name(), "null")
            << "the GL backend is gone before the window";
    }
    EXPECT_EQ(handlersRun, 1);
    engine::Application::RemoveQuitHandler(handler);
    engine::Application::ResetQuit();
}

// A script plays into the window at its own frame time, after a boot frame, as in the headless runner; its
// screenshot is the window's own frame. The box's mesh is one nothing reads back, so its lists are freed
// once the window holds it: no second context could draw it.
TEST(RunWindowed, AScriptPlaysAtItsFrameTimeAndScreenshotsTheWindowsOwnFrame) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display server (run under Xvfb to check the window)";
    }
    engine::WindowOptions options;
    options.width = 320;
    options.height = 240;
    engine::WindowFailure failure;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options, failure, error);
    ASSERT_NE(window, nullptr) << error;
    engine::Application::ResetQuit();

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rotorcity-window-script-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "shot.png").string();
    const std::string scriptPath = (folder / "script.jsonl").string();
    std::ofstream(scriptPath) << "{\"at\":0.1,\"screenshot\":\"" << shot << "\"}\n"
                              << "{\"at\":0.2,\"dump\":\"box\"}\n"
                              << "{\"at\":0.2,\"quit\":true}\n";
    engine::ScriptPlayer player;
    ASSERT_TRUE(player.Load(scriptPath));

    engine::World world;
    engine::Object* eye = world.CreateObject("eye");
    eye->transform().SetPosition({0, 0, -4});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->clearFlags = engine::ClearFlags::SolidColor;
    camera->backgroundColor = engine::Color::Black();
    engine::Object* box = world.CreateObject("box");
    auto mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box());
    mesh->MarkNoLongerReadable();
    box->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>("Unlit", engine::Color::Red()));

    std::ostringstream out;
    std::vector<double> times;
    engine::PresentOptions present;
    present.fixedFrameTime = 0.05f;
    present.unpaced = true;
    present.maxTime = 5; // a script that never quits still ends, and fails below
    present.beforeFrame = [&](engine::World& w, double time) {
        times.push_back(time);
        return player.RunDue(w, time, present.fixedFrameTime, out);
    };
    EXPECT_EQ(engine::RunWindowed(world, *window, present), 0);

    ASSERT_EQ(times.size(), 5u) << "frames at 0, 0.05, 0.1 and 0.15 s, then the quit at 0.2 s";
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(times[i], 0.05 * static_cast<double>(i), 1e-6);
    }
    EXPECT_NEAR(world.time().unscaledTime, 0.2, 1e-6);
    EXPECT_NE(out.str().find("\"dump\":\"box\""), std::string::npos) << out.str();
    EXPECT_TRUE(mesh->released()) << "the window holds the box and its lists are gone";
    engine::Image picture;
    ASSERT_TRUE(engine::LoadImageFile(shot, picture, error)) << error;
    std::filesystem::remove_all(folder);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);
    const engine::Color centre = picture.GetPixel(160, 120);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g, 0.1f);
    EXPECT_LT(picture.GetPixel(2, 2).r, 0.1f);
    engine::Application::ResetQuit();
}

} // namespace
