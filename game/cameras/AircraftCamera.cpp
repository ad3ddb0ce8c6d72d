/*
 * Switching a rig on brings the object marked by CameraFly under the rig's transform, so whatever
 * turns the rig turns the view as well. AtualizarVibracao relies on that: once per frame it adds
 * small angles to the rig's own rotation, steered by r and vibration, which randomize draws again
 * on a timer. Those angles accumulate, and only startRotation leads back, so
 * CaptureRestOrientation has to run before the rig has shaken.
 */
#include "game/cameras/AircraftCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraFly.h"
#include "game/common/TakeOff.h"

#include <cmath>
#include <vector>

namespace game {

namespace {

// +1 for an even whole part, -1 for an odd one: the drift's direction on one axis.
float DriftSign(float v) {
    return static_cast<int>(v) % 2 == 0 ? 1.0f : -1.0f;
}

} // namespace

ROTOR_REFLECT_ABSTRACT(AircraftCamera) {
    ROTOR_FIELD(CameraActive, "this rig drives the gameplay camera");
    ROTOR_FIELD(cameraIndex, "number in the cycling order; -1: not cycled");
    ROTOR_FIELD(startRotation, "rest orientation, local Euler angles, degrees");
    ROTOR_FIELD(r, "the vibration's random triple");
    ROTOR_FIELD(ctdCamera, "frames since the rig became active");
    ROTOR_FIELD(vibration, "period of the take-off tremor, frames");
    ROTOR_FIELD(randomizeWorking, "the re-draw of r is running");
    ROTOR_METHOD(OnCameraEnabled);
    ROTOR_METHOD(OnCameraDisabled);
    ROTOR_METHOD(SetCameraActive);
    ROTOR_METHOD(AtualizarVibracao);
    ROTOR_METHOD(randomize);
}

// The flag changes before either hook runs, so a hook already sees the new state. Switching off
// does not detach the gameplay camera here; it stays until another rig takes it.
void AircraftCamera::SetCameraActive(bool active) {
    if (active == CameraActive) {
        return;
    }
    CameraActive = active;
    if (!active) {
        OnCameraDisabled();
        return;
    }
    OnCameraEnabled();
    auto* fly = world().FindObjectOfType<CameraFly>();
    if (!fly) {
        return;
    }
    std::vector<engine::Camera*> cameras;
    fly->gameObject().GetComponentsInChildren(cameras);
    for (engine::Camera* c : cameras) {
        c->transform().SetLocalPosition(engine::Vec3::Zero());
        c->transform().SetLocalRotation(engine::Quat::Identity());
    }
    engine::Transform& t = fly->transform();
    t.SetParent(&transform(), false);
    t.SetLocalPosition(engine::Vec3::Zero());
    t.SetLocalRotation(engine::Quat::Identity());
}

void AircraftCamera::AtualizarVibracao() {
    if (!CameraActive) {
        // A non-zero count marks the first step after the rig was left, so the rest orientation is
        // written once and not on every inactive frame.
        if (ctdCamera != 0) {
            transform().SetLocalEulerAngles(startRotation);
        }
        ctdCamera = 0;
        if (randomizeWorking) {
            CancelInvoke("randomize");
            randomizeWorking = false;
        }
        return;
    }
    ++ctdCamera;
    if (!randomizeWorking) {
        InvokeRepeating("randomize", kRandomizePeriod, kRandomizePeriod);
        randomizeWorking = true;
    }
    if (!TakeOff::alreadyTakeOff()) {
        return;
    }
    engine::Vec3 e = transform().localEulerAngles();
    // A NaN angle would survive every addition and be written back, so the step is skipped.
    if (std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z)) {
        return;
    }
    // Draws of 0, 10, 20, 30 and 40 give no drift until the next draw.
    if (static_cast<int>(r.x) % 10 != 0) {
        // A slow drift, 0.01 to 0.028 degrees a frame, re-aimed whenever r is drawn again.
        float step = static_cast<float>(ctdCamera % 10 + 5) / 500.0f;
        // With ctdCamera 7 and r (7, 42, 101), step is 12 / 500 = 0.024 and the signs are -1, +1,
        // -1.
        e += engine::Vec3{DriftSign(r.x), DriftSign(r.y), DriftSign(r.z)} * step;
    }
    if (vibration > 0) {
        // A pitch tremor with a period of vibration frames.
        float tremor = static_cast<float>(vibration) / 3000.0f;
        // With vibration 30 the pitch gains 0.01 on 15 frames and loses it on the next 15, so a
        // full period cancels out.
        e.x += ctdCamera % vibration < vibration / 2 ? tremor : -tremor;
    }
    transform().SetLocalEulerAngles(e);
}

void AircraftCamera::randomize() {
    engine::Random& random = engine::Random::Global();
    r = {static_cast<float>(random.Range(0, 50)), static_cast<float>(random.Range(0, 100)),
         static_cast<float>(random.Range(0, 150))};
    static constexpr int kPeriods[] = {10, 20, 30};
    // An r.x of 7 leaves remainder 1 and picks 20 frames.
    vibration = kPeriods[static_cast<int>(r.x) % 3];
}

void AircraftCamera::CaptureRestOrientation() {
    startRotation = transform().localEulerAngles();
    randomize();
}

void AircraftCamera::SwitchOffOwnCamera() {
    if (auto* own = GetComponent<engine::Camera>()) {
        own->SetEnabled(false);
    }
}

} // namespace game
