#pragma once
// The clear-view rig: a view from a fixed point on the aircraft that the player turns by dragging, within
// limits (70 degrees up to 50 down, 130 to one side and 115 to the other). Every activation starts looking
// along the rig's rest direction; the centre-view button glides back to it.

#include "engine/math/Quat.h"
#include "game/cameras/AircraftCamera.h"

namespace game {

class ClearviewCam : public AircraftCamera {
    ROTOR_COMPONENT(ClearviewCam, AircraftCamera)
public:
    bool FirstClick = true;         // the next press starts a new drag
    engine::Vec3 MouseStart;        // anchor of the current drag, pixels
    int ctdLook = 0;                // frames since the current drag began
    engine::Vec3 invisibleFollower; // point trailing the finger, pixels
    bool canCenterView = false;     // gliding back to the rest orientation
    float CameraAngleX = 0;         // this frame's turn about the vertical axis, degrees
    float CameraAngleY = 0;         // this frame's turn about the horizontal axis, degrees
    engine::Quat resetQuaternion;   // the rest orientation, local
    int ctdReset = 0;               // 0: the orientation is reset on the next active frame

    // Copy of CameraActive of the clear-view rig, refreshed every frame; read by the centre-view button.
    static bool& clearCamIsActive();

    // Starts the glide back to the rest orientation.
    void centerView();

    // Engine hooks: start and every frame.
    void Start();
    void Update();

private:
    // Keeps the gameplay camera, which hangs from this rig, out of walls and the ground.
    void KeepClear();
};

} // namespace game
