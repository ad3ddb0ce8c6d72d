/*
 * Turns the pilot's-eye rig by the player's drag, or moves it towards the rest orientation while
 * centring is requested. An inactive rig only publishes its flag and rearms the reset for its next
 * activation. The published flag is what CockpitEnable and CenterViewController go by, so it is
 * written before any early return.
 */
#include "game/cameras/CockpitCam.h"

#include "engine/core/Transform.h"
#include "game/cameras/DragLook.h"
#include "game/common/WorldShared.h"

namespace game {

GAME_WORLD_SHARED(CockpitCam, bool, cockpitCamIsActive, false)

ROTOR_REFLECT(CockpitCam) {
    ROTOR_FIELD(FirstClick, "the next press starts a new drag");
    ROTOR_FIELD(MouseStart, "anchor of the current drag, pixels");
    ROTOR_FIELD(ctdLook, "frames since the current drag began");
    ROTOR_FIELD(invisibleFollower, "point trailing the finger, pixels");
    ROTOR_FIELD(CameraAngleX, "this frame's turn about the vertical axis, degrees");
    ROTOR_FIELD(CameraAngleY, "this frame's turn about the horizontal axis, degrees");
    ROTOR_FIELD(resetQuaternion, "the rest orientation, local");
    ROTOR_FIELD(ctdReset, "0: the orientation is reset on the next active frame");
    ROTOR_FIELD(canCenterView, "gliding back to straight ahead");
    ROTOR_FIELD(ctdCenterView, "frames of centring counted");
    ROTOR_STATIC_FIELD(cockpitCamIsActive, "the cockpit rig is active");
    ROTOR_METHOD(centerView);
}

void CockpitCam::centerView() {
    canCenterView = true;
}

void CockpitCam::Start() {
    SwitchOffOwnCamera();
}

void CockpitCam::Update() {
    cockpitCamIsActive() = CameraActive;
    if (!CameraActive) {
        ctdReset = 0;
        return;
    }
    if (ctdReset == 0) {
        transform().SetLocalRotation(resetQuaternion);
        ++ctdReset;
    }
    DragLookResult drag =
        ReadDragLook(kCockpitDragLook, {FirstClick, MouseStart, ctdLook, invisibleFollower});
    // Leaving here also holds back the centring and its frame count, so a glide in progress waits
    // until a frame whose drag step is not outside the area.
    if (drag.step == DragLookStep::OutsideArea) {
        return;
    }
    LookTurn(drag, CameraAngleX, CameraAngleY);
    engine::Vec3 e = transform().localEulerAngles();
    engine::Vec3 v = LimitLookAround({e.x + CameraAngleY, e.y + CameraAngleX, e.z});
    if (canCenterView) {
        engine::Quat q = transform().localRotation();
        // The frame count ends a glide that CentreLookAround has not reported as finished. Either
        // way the exact rest orientation is assigned, so no small remainder is left in the
        // rotation.
        if (CentreLookAround(q, resetQuaternion) || ctdCenterView > kMaxCentringFrames) {
            q = resetQuaternion;
            canCenterView = false;
            ctdCenterView = 0;
        }
        transform().SetLocalRotation(q);
        ++ctdCenterView;
    } else {
        // The new angles build on the rotation read this frame, so successive drags add up within
        // the limits.
        transform().SetLocalEulerAngles(v);
    }
    AtualizarVibracao();
}

} // namespace game
