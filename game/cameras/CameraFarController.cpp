#include "game/cameras/CameraFarController.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace game {

namespace {

// Repeat period of the settings, s.
constexpr float kPeriod = 5;
// The far plane lies this far beyond the fog's end, so that fogged-out geometry is still drawn, m.
constexpr int kFarBeyondFog = 100;

} // namespace

ROTOR_REFLECT(CameraFarController) {
    ROTOR_METHOD(SetAllCamerasAndFogFar);
}

void CameraFarController::Start() {
    world().DontDestroyOnLoad(&gameObject());
    InvokeRepeating("SetAllCamerasAndFogFar", 0, kPeriod);
}

void CameraFarController::SetAllCamerasAndFogFar() {
    engine::RenderSettings::fog = true;
    if (const engine::Camera* main = engine::Camera::main()) {
        engine::RenderSettings::fogColor = main->backgroundColor;
    }
    engine::RenderSettings::fogStartDistance = static_cast<float>(MAX_CAMERA_FAR / 2);
    engine::RenderSettings::fogEndDistance = static_cast<float>(MAX_CAMERA_FAR);
    for (engine::Camera* camera : engine::Camera::allCameras()) {
        camera->farClipPlane = static_cast<float>(MAX_CAMERA_FAR + kFarBeyondFog);
    }
}

} // namespace game
