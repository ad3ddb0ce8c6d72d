#pragma once
// The gameplay camera's switcher between the camera rigs of the flying aircraft. 0.1 s after a flight begins
// it gathers the rigs, numbers them in a fixed kind order (orbit, clear view, cockpit, engine, wing, fly-by,
// top-down; missing kinds leave no gap) and switches on rig 0; the HUD's camera button and the key "c" step
// to the next rig. In the cockpit view the gameplay camera draws closer in and leaves out the pilot's figure.
// Every frame it also sets the shadow distance from how far the camera is from the aircraft.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/cameras/AircraftCamera.h"

#include <vector>

namespace game {

class ChopperHealth;

class ChangeCameraController : public engine::Behaviour {
    ROTOR_COMPONENT(ChangeCameraController, engine::Behaviour)
public:
    int layerNoPilot = ~(1 << kPilotLayer); // layers drawn in the cockpit view: all but the pilot's
    int layerWithPilot = -1;                // layers drawn in every other view
    engine::Ref<engine::Camera> cameraPlay; // the gameplay camera; none: the camera on this object
    int CurrentCameraIndex = 0;             // number of the selected rig
    std::vector<engine::Ref<AircraftCamera>> AircraftCameras; // the rigs gathered, in the engine's order

    static engine::Ref<ChangeCameraController>& instance(); // the one switcher, set at creation
    static constexpr int kPilotLayer = 8;            // layer of the pilot's figure in the aircraft templates
    static constexpr float kGatherPeriod = 0.1f;     // seconds between tries to gather the rigs
    static constexpr float kCockpitNearClip = 0.35f; // near clip plane of a cockpit rig without a camera, m
    static constexpr float kNearClip = 1;            // near clip plane of any other rig without a camera, m
    static constexpr float kShadowPerMetre = 5;      // shadow distance per metre from camera to first rig
    static constexpr float kShadowMin = 150;         // shortest shadow distance, m
    static constexpr float kShadowMax = 1000;        // longest shadow distance, m
    // Input axis used as the change-view button ("c", a controller button); the view changes on release.
    static constexpr const char* CHANGE_CAMERA = "Change Camera";

    // Gathers, numbers and selects the new aircraft's rigs 0.1 s from now (and every 0.1 s until it has
    // some). Runs at start and at every entry into a flight.
    void startingCameras();
    // Selects the next rig.
    void clicked();
    // clicked() on instance.
    static void PerformChangeCamera();
    // Selects rig number current.
    void setCurrentCamera(int current);
    // Switches on the selected rig and off every other, sets the gameplay camera's near plane and mask for
    // the view, and brings the lens flares up to date.
    void setCamera();

    // Engine hooks: creation (which also listens for crashes and for the throttle pad's button), start and
    // every frame.
    void Awake();
    void Start();
    void Update();

private:
    // Shows the destroyed helicopter from the orbit view.
    void ShowCrash(const ChopperHealth& health);
    // Gathers and numbers the rigs and selects rig 0; the repeating call ends once there are rigs.
    void setFirstCam();
    // Fills AircraftCameras from the scene and numbers the kinds; false when there are none.
    bool GatherCameras();
    // Rigs gathered that still exist and have a number.
    int NumberedCount() const;
    engine::Camera* PlayCamera() const;
};

} // namespace game
