#include "game/cameras/ChangeCameraController.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "game/cameras/ClearviewCam.h"
#include "game/cameras/CockpitCam.h"
#include "game/cameras/CorrectLens.h"
#include "game/cameras/CorrectLensOnAircraft.h"
#include "game/cameras/FixedEngineCamera.h"
#include "game/cameras/FixedWingCamera.h"
#include "game/cameras/OrbitCam.h"
#include "game/cameras/TowerCam.h"
#include "game/cameras/VelocityCam.h"
#include "game/common/Event.h"
#include "game/common/HudEvents.h"
#include "game/common/WorldShared.h"
#include "game/flight/ChopperEvents.h"
#include "game/flight/ChopperHealth.h"

#include <algorithm>

namespace game {

GAME_WORLD_SHARED(ChangeCameraController, engine::Ref<ChangeCameraController>, instance, {})

ROTOR_REFLECT(ChangeCameraController) {
    ROTOR_FIELD(layerNoPilot, "layers drawn in the cockpit view");
    ROTOR_FIELD(layerWithPilot, "layers drawn in every other view");
    ROTOR_FIELD(cameraPlay, "the gameplay camera");
    ROTOR_FIELD(CurrentCameraIndex, "number of the selected rig");
    ROTOR_FIELD(AircraftCameras, "the rigs gathered");
    ROTOR_STATIC_FIELD(instance, "the one switcher");
    ROTOR_METHOD(startingCameras);
    ROTOR_METHOD(setFirstCam);
    ROTOR_METHOD(clicked);
    ROTOR_METHOD(PerformChangeCamera);
    ROTOR_METHOD(setCurrentCamera);
    ROTOR_METHOD(setCamera);
}

void ChangeCameraController::Awake() {
    instance() = this;
    Event<ChopperCrashed>::Listen(*this, [this](const ChopperCrashed& crash) { ShowCrash(crash.health); });
    Event<CameraStepRequested>::Listen(*this, [this](const CameraStepRequested&) {
        if (instance().Get() == this) {
            clicked();
        }
    });
}

void ChangeCameraController::ShowCrash(const ChopperHealth& health) {
    if (auto* orbit = world().FindObjectOfType<OrbitCam>()) {
        setCurrentCamera(orbit->cameraIndex);
    } else {
        engine::Log::Warning("ChopperHealth on \"" + health.name() +
                             "\": no orbit view, so the crash keeps the current view");
    }
}

void ChangeCameraController::Start() {
    startingCameras();
}

void ChangeCameraController::startingCameras() {
    // The switcher starts when a flight first activates it, and the flight asks again: one timer is enough.
    CancelInvoke("setFirstCam");
    InvokeRepeating("setFirstCam", kGatherPeriod, kGatherPeriod);
}

void ChangeCameraController::setFirstCam() {
    // Until the aircraft exists there is nothing to number; the timer tries again.
    if (!GatherCameras()) {
        return;
    }
    CurrentCameraIndex = 0;
    setCamera();
    CancelInvoke("setFirstCam");
}

bool ChangeCameraController::GatherCameras() {
    AircraftCameras.clear();
    for (AircraftCamera* rig : world().FindObjectsOfType<AircraftCamera>()) {
        AircraftCameras.emplace_back(rig);
        // Only the first rig of each kind is numbered below; any other is left out of the cycle.
        rig->cameraIndex = -1;
    }
    AircraftCamera* kinds[] = {
        world().FindObjectOfType<OrbitCam>(),        world().FindObjectOfType<ClearviewCam>(),
        world().FindObjectOfType<CockpitCam>(),      world().FindObjectOfType<FixedEngineCamera>(),
        world().FindObjectOfType<FixedWingCamera>(), world().FindObjectOfType<VelocityCam>(),
        world().FindObjectOfType<TowerCam>()};
    int next = 0;
    for (AircraftCamera* rig : kinds) {
        if (rig) {
            rig->cameraIndex = next++;
        }
    }
    return !AircraftCameras.empty();
}

int ChangeCameraController::NumberedCount() const {
    return static_cast<int>(
        std::count_if(AircraftCameras.begin(), AircraftCameras.end(),
                      [](const engine::Ref<AircraftCamera>& rig) { return rig && rig->cameraIndex >= 0; }));
}

void ChangeCameraController::clicked() {
    // Before the timer has numbered the new aircraft's rigs (or with the last flight's rigs gone), number
    // now.
    if (NumberedCount() == 0 && !GatherCameras()) {
        return;
    }
    CurrentCameraIndex = CurrentCameraIndex + 1 >= NumberedCount() ? 0 : CurrentCameraIndex + 1;
    setCamera();
}

void ChangeCameraController::PerformChangeCamera() {
    if (instance()) {
        instance()->clicked();
    }
}

void ChangeCameraController::setCurrentCamera(int current) {
    CurrentCameraIndex = current;
    setCamera();
}

engine::Camera* ChangeCameraController::PlayCamera() const {
    return cameraPlay ? cameraPlay.Get() : GetComponent<engine::Camera>();
}

void ChangeCameraController::setCamera() {
    auto* cockpit = world().FindObjectOfType<CockpitCam>();
    engine::Camera* play = PlayCamera();
    // Switching on and off interleave in list order.
    for (const engine::Ref<AircraftCamera>& ref : AircraftCameras) {
        AircraftCamera* rig = ref.Get();
        if (!rig) {
            continue;
        }
        if (rig->cameraIndex != CurrentCameraIndex) {
            rig->SetCameraActive(false);
            continue;
        }
        rig->SetCameraActive(true);
        if (play) {
            bool inCockpit = cockpit && CurrentCameraIndex == cockpit->cameraIndex;
            // Each view draws from the near plane of its rig's own camera: close for the views from the
            // airframe, which would slice the hull at 1 m, far for the distant ones, which keeps the depth
            // precise over the city. A rig without a camera of its own gets the cockpit's or the default one.
            const engine::Camera* own = rig->GetComponent<engine::Camera>();
            play->nearClipPlane = own ? own->nearClipPlane : inCockpit ? kCockpitNearClip : kNearClip;
            play->cullingMask = inCockpit ? layerNoPilot : layerWithPilot;
        }
    }
    for (CorrectLens* lens : world().FindObjectsOfType<CorrectLens>()) {
        lens->correctLens();
    }
    for (CorrectLensOnAircraft* flare : world().FindObjectsOfType<CorrectLensOnAircraft>()) {
        flare->changeBrightness();
    }
}

void ChangeCameraController::Update() {
    AircraftCamera* first = AircraftCameras.empty() ? nullptr : AircraftCameras.front().Get();
    engine::Camera* main = engine::Camera::main();
    if (first && main) {
        float distance = engine::Vec3::Distance(first->transform().position(), main->transform().position());
        engine::RenderSettings::shadowDistance =
            std::clamp(distance * kShadowPerMetre, kShadowMin, kShadowMax);
    }
    if (engine::Input::GetButtonUp(CHANGE_CAMERA)) {
        clicked();
    }
}

} // namespace game
