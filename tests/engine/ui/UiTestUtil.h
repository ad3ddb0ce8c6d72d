#pragma once
// A world with one UI root on a screen of a chosen size, fixed-width text metrics, and helpers that build
// widgets and drive the mouse and touches through the input service.

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiWidget.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace uitest {

// Records the UI messages and notifications it receives.
class Probe : public engine::Behaviour {
    ROTOR_COMPONENT(Probe, engine::Behaviour)
public:
    int presses = 0;        // "OnPress" with true
    int releases = 0;       // "OnPress" with false
    int clicks = 0;         // "OnClick"
    int notified = 0;       // calls of Notified
    std::string lastSender; // name of the object passed to Notified, or its text
    float lastValue = -1;   // value passed to Changed
    int changes = 0;        // calls of Changed

    void OnPress(bool pressed) { ++(pressed ? presses : releases); }
    void OnClick() { ++clicks; }
    void Notified(engine::Object* sender) {
        ++notified;
        lastSender = sender ? sender->name() : "";
    }
    void Changed(float value) {
        ++changes;
        lastValue = value;
    }
};

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine::Screen::SetSize(1280, 720);
        root = world.CreateObject("Root")->AddComponent<engine::UiRoot>();
        ui().SetTextEngine(std::make_unique<engine::UiFallbackText>());
    }
    ~UiFixture() override { engine::Screen::SetSize(1280, 720); }

    engine::UiSystem& ui() { return world.GetSystem<engine::UiSystem>(); }

    // A child object with a rectangle of the given size (UI units) at a local position, anchored at the
    // parent's centre.
    engine::Object* Make(const std::string& name, engine::Vec2 size, engine::Vec2 at = {},
                         engine::Object* parent = nullptr) {
        engine::Object* o = world.CreateObject(name, &(parent ? parent : &root->gameObject())->transform());
        engine::UiRect& r = engine::UiRect::Of(*o);
        r.sizeDelta = size;
        o->transform().SetLocalPosition({at.x, at.y, 0});
        return o;
    }
    template <class W>
    W* MakeWidget(const std::string& name, engine::Vec2 size, engine::Vec2 at = {},
                  engine::Object* parent = nullptr) {
        return Make(name, size, at, parent)->AddComponent<W>();
    }

    void Frame(float dt = 1.0f / 60) { world.Frame(dt); }
    // A mouse press and release at a screen point, one frame each.
    void Click(engine::Vec2 p) {
        world.input().QueueMouseMove(p);
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    std::vector<engine::UiQuad> DrawList() {
        std::vector<engine::UiQuad> out;
        ui().BuildDrawList(out);
        return out;
    }

    engine::World world;
    engine::UiRoot* root = nullptr;
};

// Expects two rectangles to match within a thousandth of a pixel.
inline void ExpectRect(const engine::Rect& got, const engine::Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

} // namespace uitest
