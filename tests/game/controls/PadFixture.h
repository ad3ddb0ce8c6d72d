#pragma once
// Pads built as the HUD builds them: an object made asleep with an area and a knob (and optionally a button)
// as screen images at (0, 0), laid out for 480 x 320, woken on a screen of the test's size.

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenImage.h"
#include "game/controls/JoystickController.h"

#include <gtest/gtest.h>

namespace controls_test {

constexpr float kFrame = 0.02f; // one frame, one physics step, s

class PadFixture : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        engine::Screen::SetSize(480, 320);
    }

    // A pad of type T on a w x h screen: area (60, 40, 100, 100), knob (85, 65, 50, 50), and with a button
    // (400, 260, 40, 40) when asked; the fields are set before it wakes.
    template <class T>
    T* MakePad(int w, int h, bool withButton = false) {
        engine::Screen::SetSize(w, h);
        engine::Object* root = world.CreateObject("Pad");
        root->SetActive(false);
        T* pad = root->AddComponent<T>();
        pad->joypadArea = Image(*root, "Area", {60, 40, 100, 100});
        pad->joypadDirectional = Image(*root, "Knob", {85, 65, 50, 50});
        if (withButton) {
            pad->joypadFireButton = Image(*root, "Button", {400, 260, 40, 40});
        }
        root->SetActive(true);
        return pad;
    }

    engine::ScreenImage* Image(engine::Object& parent, const char* name, engine::Rect inset) {
        engine::Object* o = world.CreateObject(name, &parent.transform());
        auto* image = o->AddComponent<engine::ScreenImage>();
        image->pixelInset = inset;
        return image;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    engine::World world;
};

} // namespace controls_test
