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
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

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

} // namespace
