#pragma once
// The cockpit rig at the pilot's eye: the player looks around by dragging, within limits (70 degrees up to
// 50 down, 130 to one side and 115 to the other). Every activation starts looking straight ahead; the
// centre-view button glides back there, snapping after 30 frames at the latest.

#include "engine/math/Quat.h"
#include "game/cameras/AircraftCamera.h"

namespace game {

class CockpitCam : public AircraftCamera {
    ROTOR_COMPONENT(CockpitCam, AircraftCamera)
public:
    bool FirstClick = true;         // the next press starts a new drag
    engine::Vec3 MouseStart;        // anchor of the current drag, pixels
    int ctdLook = 0;                // frames since the current drag began
    engine::Vec3 invisibleFollower; // point trailing the finger, pixels
    float CameraAngleX = 0;         // this frame's turn about the vertical axis, degrees
    float CameraAngleY = 0;         // this frame's turn about the horizontal axis, degrees
    engine::Quat resetQuaternion;   // the rest orientation (straight ahead), local
    int ctdReset = 0;               // 0: the orientation is reset on the next active frame
    bool canCenterView = false;     // gliding back to straight ahead
    int ctdCenterView = 0;          // frames of centring counted

    // Copy of CameraActive of the cockpit rig, refreshed every frame; read by CockpitEnable and the
    // centre-view button.
    static bool& cockpitCamIsActive();
    static constexpr int kMaxCentringFrames = 30; // centring snaps to straight ahead after this many frames

    // Starts the glide back to straight ahead.
    void centerView();

    // Engine hooks: start and every frame.
    void Start();
    void Update();
};

} // namespace game
