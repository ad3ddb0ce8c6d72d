/*
 * Each Update folds the drag, the aircraft's change of heading and any centring into two angles,
 * turns them into a point around the aircraft and puts the main camera there. The counter ctdReset
 * steers the reset: a frame that begins with it at 1 snaps the view behind the aircraft, and only
 * frames that place the camera raise it. Start must run first, as it finds the aircraft and its
 * marker.
 */
#include "game/cameras/OrbitCam.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/cameras/DragLook.h"
#include "game/cameras/ViewClearance.h"
#include "game/common/WorldShared.h"
#include "game/flight/Aircraft.h"
#include "game/flight/CenterOfGravity.h"

#include <algorithm>
#include <cmath>

namespace game {

GAME_WORLD_SHARED(OrbitCam, bool, orbitCamIsActive, false)

ROTOR_REFLECT(OrbitCam) {
    ROTOR_FIELD(CameraZOffset, "distance from the aircraft along the view, m");
    ROTOR_FIELD(CameraYOffset, "extra height above the aircraft, m");
    ROTOR_FIELD(FirstClick, "the next press starts a new drag");
    ROTOR_FIELD(MouseStart, "anchor of the current drag, pixels");
    ROTOR_FIELD(CameraAngleX, "yaw from the aircraft to the camera, degrees");
    ROTOR_FIELD(CameraAngleY, "pitch from the aircraft to the camera, degrees");
    ROTOR_FIELD(TargetAeroplane, "the aircraft watched");
    ROTOR_FIELD(ctdReset, "frames positioned since the last reset");
    ROTOR_FIELD(ctdLook, "frames since the current drag began");
    ROTOR_FIELD(canCenterView, "turning back behind the aircraft");
    ROTOR_FIELD(invisibleFollower, "point trailing the finger, pixels");
    ROTOR_FIELD(OffsetCam, "the point looked at, m");
    ROTOR_FIELD(firstPlaneRotation, "the aircraft's heading last frame, degrees");
    ROTOR_FIELD(centerOfAicraft, "the aircraft's centre-of-gravity marker");
    ROTOR_STATIC_FIELD(orbitCamIsActive, "the orbit rig is active");
    ROTOR_METHOD(centerView);
    ROTOR_METHOD(resetCameraPosition);
}

void OrbitCam::centerView() {
    canCenterView = true;
}

void OrbitCam::resetCameraPosition() {
    ctdReset = 0;
}

bool OrbitCam::IsValideArea(const engine::Vec3& point) {
    return game::IsValideArea(point);
}

void OrbitCam::Start() {
    // The rig's own camera serves Update as a source of lens settings for the main camera.
    SwitchOffOwnCamera();
    ctdReset = 0;
    TargetAeroplane = world().FindObjectOfType<Aircraft>();
    if (TargetAeroplane) {
        centerOfAicraft = TargetAeroplane->GetComponentInChildren<CenterOfGravity>();
    }
}

void OrbitCam::Update() {
    // Copied before the early return, so the shared flag also turns false once the rig is
    // inactive.
    orbitCamIsActive() = CameraActive;
    Aircraft* aircraft = TargetAeroplane.Get();
    if (!CameraActive || !aircraft) {
        // Held at 1 while idle, so the first active frame starts behind the aircraft.
        ctdReset = 1;
        return;
    }
    float yaw = aircraft->transform().eulerAngles().y;
    // Taking the heading here makes the heading change added below zero on this frame. An aircraft
    // heading 90 puts the camera at yaw 270, directly behind it.
    if (ctdReset == 1) {
        firstPlaneRotation = yaw;
        CameraAngleY = 0;
        CameraAngleX = yaw + 180;
    }
    DragLookResult drag = ReadDragLook(kOrbitDragLook, {FirstClick, MouseStart, ctdLook, invisibleFollower});
    // Leaves the camera and firstPlaneRotation untouched, so the heading change missed here is
    // added in one piece on the next full frame.
    if (drag.step == DragLookStep::OutsideArea) {
        return;
    }
    if (drag.step == DragLookStep::Turning) {
        float dt = engine::Time::deltaTime();
        // The offset acts as a turning speed: a finger held 60 reference pixels from the anchor
        // turns the view 60 degrees per second.
        CameraAngleX += drag.offset.x * dt;
        // Beyond straight above or below the picture would flip over.
        CameraAngleY = std::clamp(CameraAngleY + drag.offset.y * dt, -kPitchLimit, kPitchLimit);
    }
    // Crossing north from 359 to 1 adds -358, which is the same direction as +2 but leaves
    // CameraAngleX a full turn away. The rotation below is unaffected; Centre has to allow for it.
    CameraAngleX += yaw - firstPlaneRotation;
    firstPlaneRotation = yaw;
    engine::Vec3 d = engine::Quat::Euler(CameraAngleY, CameraAngleX, 0) * engine::Vec3::Forward();
    engine::Vec3 point =
        aircraft->transform().position() + d * CameraZOffset + engine::Vec3{0, CameraYOffset, 0};
    // The camera point is already computed, so a centring step shows from the next frame on.
    if (canCenterView) {
        Centre(yaw);
    }
    engine::Camera* main = engine::Camera::main();
    if (!main) {
        return;
    }
    // Without a marker the aircraft's own origin stands in for the centre of gravity.
    engine::Transform& aim = centerOfAicraft ? centerOfAicraft->transform() : aircraft->transform();
    OffsetCam = aim.position() - engine::Vec3{0, kLookBelow, 0};
    // Never inside the ground or a building: pulled in towards the aircraft in front of what is in the way.
    main->transform().SetPosition(
        ClearViewPoint(aim.position(), point, aircraft->GetComponent<engine::Rigidbody>()));
    // Aimed after the move, because the direction depends on where the camera ended up.
    main->transform().LookAt(OffsetCam);
    ++ctdReset;
    if (auto* own = GetComponent<engine::Camera>()) {
        main->fieldOfView = own->fieldOfView;
        main->farClipPlane = own->farClipPlane;
        main->nearClipPlane = own->nearClipPlane;
    } else {
        main->nearClipPlane = kNearClip;
    }
}

// Steps both angles by 3 degrees and sets them exactly once they are that close, which lets the
// equality test at the end succeed. With yaw 0 and CameraAngleX 190, the angle goes 187, 184, 181,
// 180.
void OrbitCam::Centre(float yaw) {
    float target = yaw + 180;
    // The shorter way round: the heading may have crossed north any number of times since the last reset.
    float dx = engine::DeltaAngle(CameraAngleX, target);
    CameraAngleX = std::fabs(dx) > kCentringStep ? CameraAngleX + std::copysign(kCentringStep, dx) : target;
    CameraAngleY = std::fabs(CameraAngleY) > kCentringStep
                       ? CameraAngleY - std::copysign(kCentringStep, CameraAngleY)
                       : 0;
    if (CameraAngleX == target && CameraAngleY == 0) {
        canCenterView = false;
    }
}

} // namespace game
