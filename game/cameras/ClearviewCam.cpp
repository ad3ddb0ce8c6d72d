/*
 * Turns a rig's local rotation by the player's drag, or glides it back to its rest orientation,
 * one step per frame. On an active frame Update restores the rest orientation if the rig has just
 * been switched on, reads the drag, applies either the glide or the limited turn, and then places
 * the gameplay camera. centerView only raises a flag, which Update acts on and lowers when the
 * glide has arrived.
 */
#include "game/cameras/ClearviewCam.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/cameras/DragLook.h"
#include "game/cameras/ViewClearance.h"
#include "game/flight/CenterOfGravity.h"
#include "game/common/WorldShared.h"

namespace game {

GAME_WORLD_SHARED(ClearviewCam, bool, clearCamIsActive, false)

ROTOR_REFLECT(ClearviewCam) {
    ROTOR_FIELD(FirstClick, "the next press starts a new drag");
    ROTOR_FIELD(MouseStart, "anchor of the current drag, pixels");
    ROTOR_FIELD(ctdLook, "frames since the current drag began");
    ROTOR_FIELD(invisibleFollower, "point trailing the finger, pixels");
    ROTOR_FIELD(canCenterView, "gliding back to the rest orientation");
    ROTOR_FIELD(CameraAngleX, "this frame's turn about the vertical axis, degrees");
    ROTOR_FIELD(CameraAngleY, "this frame's turn about the horizontal axis, degrees");
    ROTOR_FIELD(resetQuaternion, "the rest orientation, local");
    ROTOR_FIELD(ctdReset, "0: the orientation is reset on the next active frame");
    ROTOR_STATIC_FIELD(clearCamIsActive, "the clear-view rig is active");
    ROTOR_METHOD(centerView);
}

void ClearviewCam::centerView() {
    canCenterView = true;
}

void ClearviewCam::Start() {
    SwitchOffOwnCamera();
}

void ClearviewCam::Update() {
    clearCamIsActive() = CameraActive;
    if (CameraActive) {
        // Works as a latch: the first active frame resets the rotation and moves the count to 1,
        // and the inactive branch puts it back to 0 for the next activation.
        if (ctdReset == 0) {
            transform().SetLocalRotation(resetQuaternion);
            ++ctdReset;
        }
        // No valid-area test here, so the frame is never cut short.
        DragLookResult drag =
            ReadDragLook(kClearviewDragLook, {FirstClick, MouseStart, ctdLook, invisibleFollower});
        LookTurn(drag, CameraAngleX, CameraAngleY);
        engine::Vec3 e = transform().localEulerAngles();
        // The letters cross over: CameraAngleX turns about the vertical axis and so goes into
        // Euler y, CameraAngleY into Euler x. From (10, 20, 0) with X = 3 and Y = -2, the limits
        // are applied to (8, 23, 0).
        engine::Vec3 v = LimitLookAround({e.x + CameraAngleY, e.y + CameraAngleX, e.z});
        // During a glide the dragged angles in v are dropped, so a drag cannot pull against the
        // centring; the drag is still read, which keeps its state current.
        if (canCenterView) {
            engine::Quat q = transform().localRotation();
            if (CentreLookAround(q, resetQuaternion)) {
                canCenterView = false;
            }
            transform().SetLocalRotation(q);
        } else {
            transform().SetLocalEulerAngles(v);
        }
        KeepClear();
    } else {
        ctdReset = 0;
    }
    // Runs on inactive frames as well, unlike in CockpitCam, where the early returns skip it.
    AtualizarVibracao();
}

void ClearviewCam::KeepClear() {
    engine::Camera* main = engine::Camera::main();
    // Only a camera hanging directly from this rig is moved; one that hangs elsewhere is left
    // alone.
    if (!main || main->transform().parent() != &transform()) {
        return;
    }
    // Seen from the aircraft's centre of gravity (its root without one), the rig's point may lie in a wall
    // the aircraft stands against: the camera then moves in front of the wall, the rig stays where it is.
    engine::Object& root = transform().root().gameObject();
    auto* center = root.GetComponentInChildren<CenterOfGravity>();
    const engine::Vec3 from = center ? center->transform().position() : root.transform().position();
    main->transform().SetLocalPosition(engine::Vec3::Zero());
    // Worked out each frame from the rig's point and not from the camera's last place, so earlier
    // shifts do not add up.
    main->transform().SetPosition(
        ClearViewPoint(from, transform().position(), root.GetComponent<engine::Rigidbody>()));
}

} // namespace game
