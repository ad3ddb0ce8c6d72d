#pragma once
// A helicopter with camera rigs of chosen kinds, and the gameplay camera with its switcher, in a world of
// their own, run at 30 frames per second on a 1280 x 720 screen.

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/InputAxes.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraFly.h"
#include "game/cameras/ChangeCameraController.h"
#include "game/cameras/ClearviewCam.h"
#include "game/cameras/CockpitCam.h"
#include "game/cameras/OrbitCam.h"
#include "game/controls/JoystickController.h"
#include "game/flight/Aircraft.h"
#include "game/flight/CenterOfGravity.h"

#include <gtest/gtest.h>

namespace camtest {

inline constexpr float kFrame = 1.0f / 30; // frame length, s

class CameraScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::LoadInputAxes(world);
        heli = world.CreateObject("Heli");
        aircraft = heli->AddComponent<game::Aircraft>();
        engine::Object* cog = world.CreateObject("CenterOfGravity", &heli->transform());
        cog->AddComponent<game::CenterOfGravity>();
        cog->transform().SetLocalPosition({0, 1, 0});
        center = &cog->transform();
        engine::Object* play = world.CreateObject("CameraGamePlay");
        play->SetTag("MainCamera");
        camera = play->AddComponent<engine::Camera>();
        play->AddComponent<game::CameraFly>();
        switcher = play->AddComponent<game::ChangeCameraController>();
    }

    // A rig object under the helicopter with its own (view settings only) camera and the rig component.
    template <class Rig>
    Rig* AddRig(const std::string& name, engine::Vec3 localPosition = {}) {
        engine::Object* o = world.CreateObject(name, &heli->transform());
        o->transform().SetLocalPosition(localPosition);
        o->AddComponent<engine::Camera>();
        return o->AddComponent<Rig>();
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            world.Frame(dt);
        }
    }

    // Lets everything start and the switcher gather and number the rigs (0.1 s after it starts).
    void Gather() { Frames(6); }

    // Presses and releases a key or button ("c" unless told); the release is seen in the second frame.
    void PressC(const std::string& key = "c") {
        world.input().QueueKey(key, true);
        world.Frame(kFrame);
        world.input().QueueKey(key, false);
        world.Frame(kFrame);
    }

    // The object that holds the gameplay camera now (its rig).
    std::string CameraParent() const {
        engine::Transform* parent = camera->transform().parent();
        return parent ? parent->gameObject().name() : "(none)";
    }

    engine::World world;
    engine::Object* heli = nullptr;
    game::Aircraft* aircraft = nullptr;
    engine::Transform* center = nullptr;
    engine::Camera* camera = nullptr;
    game::ChangeCameraController* switcher = nullptr;
};

} // namespace camtest
