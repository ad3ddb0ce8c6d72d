#pragma once
// The orbit rig: a chase view CameraZOffset behind and CameraYOffset above the aircraft, looking at a point
// 3 m below its centre of gravity (so the aircraft sits above the middle of the picture). It follows the
// aircraft's turns; the player swings it around by dragging, and the centre-view button brings it back
// behind the aircraft at 3 degrees a frame. It places the gameplay camera itself every frame.

#include "engine/core/Object.h"
#include "game/cameras/AircraftCamera.h"

namespace game {

class Aircraft;
class CenterOfGravity;

class OrbitCam : public AircraftCamera {
    ROTOR_COMPONENT(OrbitCam, AircraftCamera)
public:
    float CameraZOffset = 10;              // distance of the camera from the aircraft along the view, m
    float CameraYOffset = 2;               // extra height of the camera above the aircraft, m
    bool FirstClick = true;                // the next press starts a new drag
    engine::Vec3 MouseStart;               // anchor of the current drag, pixels
    float CameraAngleX = 180;              // yaw of the direction from the aircraft to the camera, degrees
    float CameraAngleY = 0;                // pitch of that direction, degrees, positive below
    engine::Ref<Aircraft> TargetAeroplane; // the aircraft watched
    int ctdReset = 0;                      // frames positioned since the last reset; 1 resets behind
    int ctdLook = 0;                       // frames since the current drag began
    bool canCenterView = false;            // turning back behind the aircraft
    engine::Vec3 invisibleFollower;        // point trailing the finger, pixels
    engine::Vec3 OffsetCam;                // the point the camera looks at, world m
    float firstPlaneRotation = 0;          // the aircraft's heading seen in the previous frame, degrees
    engine::Ref<CenterOfGravity> centerOfAicraft; // the aircraft's centre-of-gravity marker

    // Copy of CameraActive of the orbit rig, refreshed every frame; read by the centre-view button.
    static bool& orbitCamIsActive();
    static constexpr float kLookBelow = 3;    // the camera aims this far below the centre of gravity, m
    static constexpr float kCentringStep = 3; // centring turn per frame, degrees
    static constexpr float kPitchLimit = 80;  // the drag tilts the view at most this far up or down, degrees
    static constexpr float kNearClip =
        1; // near clip plane of the view when the rig has no camera of its own, m

    // Starts turning the view back behind the aircraft.
    void centerView();
    // Snaps the view behind the aircraft on the second positioned frame from now.
    void resetCameraPosition();
    // Whether a drag may start at a screen point (pixels): not in the right 15 % nor the top 20 %.
    static bool IsValideArea(const engine::Vec3& point);

    // Engine hooks: start and every frame.
    void Start();
    void Update();

private:
    // One centring step towards the view behind an aircraft heading yaw degrees.
    void Centre(float yaw);
};

} // namespace game
