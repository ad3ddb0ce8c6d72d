// Camera rig costs: a frame of an aircraft carrying all seven rigs (each updates every frame, one drives the
// gameplay camera), and one change of view through the switcher.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraFly.h"
#include "game/cameras/ChangeCameraController.h"
#include "game/cameras/ClearviewCam.h"
#include "game/cameras/CockpitCam.h"
#include "game/cameras/FixedEngineCamera.h"
#include "game/cameras/FixedWingCamera.h"
#include "game/cameras/OrbitCam.h"
#include "game/cameras/TowerCam.h"
#include "game/cameras/VelocityCam.h"
#include "game/flight/Aircraft.h"
#include "game/flight/CenterOfGravity.h"

#include <benchmark/benchmark.h>

namespace {

// An aircraft with one rig of every kind and the gameplay camera, numbered and showing the orbit view.
struct RiggedAircraft {
    RiggedAircraft() {
        engine::Log::SetEchoToStderr(false);
        engine::Object* heli = world.CreateObject("Heli");
        heli->AddComponent<game::Aircraft>();
        world.CreateObject("CenterOfGravity", &heli->transform())->AddComponent<game::CenterOfGravity>();
        Rig<game::OrbitCam>(*heli);
        Rig<game::ClearviewCam>(*heli);
        Rig<game::CockpitCam>(*heli);
        Rig<game::FixedEngineCamera>(*heli);
        Rig<game::FixedWingCamera>(*heli);
        Rig<game::VelocityCam>(*heli);
        Rig<game::TowerCam>(*heli);
        engine::Object* play = world.CreateObject("CameraGamePlay");
        play->SetTag("MainCamera");
        play->AddComponent<engine::Camera>();
        play->AddComponent<game::CameraFly>();
        switcher = play->AddComponent<game::ChangeCameraController>();
        for (int i = 0; i < 10; ++i) {
            world.Frame(1.0f / 30);
        }
    }

    template <class T>
    void Rig(engine::Object& heli) {
        engine::Object* o = world.CreateObject("Rig", &heli.transform());
        o->AddComponent<engine::Camera>();
        o->AddComponent<T>();
    }

    engine::World world;
    game::ChangeCameraController* switcher = nullptr;
};

void FrameWithSevenRigs(benchmark::State& state) {
    RiggedAircraft a;
    for (auto _ : state) {
        a.world.Frame(0.0f); // no physics step: the rigs' and the switcher's per-frame work
    }
}
BENCHMARK(FrameWithSevenRigs)->Unit(benchmark::kMicrosecond);

void ChangeOfView(benchmark::State& state) {
    RiggedAircraft a;
    for (auto _ : state) {
        a.switcher->clicked();
    }
}
BENCHMARK(ChangeOfView)->Unit(benchmark::kMicrosecond);

} // namespace
