/*
 * Runs a single camera shot. Activate restarts the clock and, unless the shot is hidden, Place
 * hangs the camera on the pivot and enables the helpers that the animation type calls for. Tick
 * adds up time until the shot's length is reached, then has ResetCamera switch those helpers off
 * and sends the owning sequence to eventTarget. The type tests below are shared by Place and
 * ResetCamera, so what one enables the other disables.
 */
#include "game/cameras/CameraPivot.h"

#include "engine/core/Transform.h"
#include "game/cameras/LinearMove.h"
#include "game/cameras/Sequence.h"
#include "game/cameras/SmoothLookAt.h"

namespace game {

namespace {

bool Turns(AnimationType type) {
    return type == AnimationType::rotate_look_at || type == AnimationType::rotate;
}

// Defined by exclusion, so a type added later aims unless it is listed here. Types may combine:
// rotate_look_at both turns and aims.
bool Aims(AnimationType type) {
    return type != AnimationType::linear_move && type != AnimationType::rotate && type != AnimationType::fix;
}

bool Slides(AnimationType type) {
    return type == AnimationType::linear_move || type == AnimationType::linear_move_look_at ||
           type == AnimationType::linear_move_look_at_global;
}

} // namespace

ROTOR_REFLECT_STRUCT(CameraPivot) {
    ROTOR_FIELD(pivotName, "name shown when editing the scene");
    ROTOR_FIELD(animationType, "kind of shot");
    ROTOR_FIELD(repeateThisPoint, "may play again when the sequence comes back");
    ROTOR_FIELD(played, "started at least once");
    ROTOR_FIELD(pivotRotateObject, "the turning object");
    ROTOR_FIELD(pivot, "where the camera hangs");
    ROTOR_FIELD(pivotPosition, "local position given to the pivot, m");
    ROTOR_FIELD(pivotRotation, "local Euler angles given to the pivot, degrees");
    ROTOR_FIELD(targetLookAt, "what the camera aims at");
    ROTOR_FIELD(eventTarget, "gets the end-of-shot message");
    ROTOR_FIELD(eventTargetFunction, "name of the end-of-shot message");
    ROTOR_FIELD(linearSpeed, "slide speed per axis, m/s");
    ROTOR_FIELD(axisRotationSpeed, "turning speed of the turning object, degrees/s");
    ROTOR_FIELD(time, "length of the shot, s");
    ROTOR_FIELD(fieldOfView, "camera's vertical view angle, degrees");
    ROTOR_FIELD(pastTime, "how long the shot has run, s");
    ROTOR_FIELD(cameraToAnimate, "the camera the shot drives");
    ROTOR_FIELD(hiddingView, "runs its clock without touching the camera");
}

// The camera is stored even for a hidden shot, so that SwitchViewOn can place it later.
void CameraPivot::Activate(engine::Camera* camera, float offset, bool hideThisView) {
    cameraToAnimate = camera;
    hiddingView = hideThisView;
    played = true;
    pastTime = 0;
    if (!hiddingView) {
        Place(offset, true);
    }
}

// Passing false for activating leaves the clock, the holder's position and the slider's isLocal as
// they are, so the shot carries on from where it is.
bool CameraPivot::SwitchViewOn() {
    hiddingView = false;
    Place(1, false);
    return true;
}

void CameraPivot::Place(float offset, bool activating) {
    engine::Camera* camera = cameraToAnimate.Get();
    if (!camera) {
        return;
    }
    camera->fieldOfView = fieldOfView;
    if (Turns(animationType)) {
        if (pivotRotateObject) {
            pivotRotateObject->axisSpeed = axisRotationSpeed;
            pivotRotateObject->SetEnabled(true);
            engine::Transform& turning = pivotRotateObject->transform();
            // The turning object's first child replaces any pivot set before; without children the
            // camera keeps its current parent.
            pivot = turning.childCount() > 0 ? &turning.GetChild(0)->gameObject() : nullptr;
        }
    } else if (activating && pivot && pivot->transform().parent()) {
        // Only the height survives: a holder at (12, 3, -40) goes to (0, 3, 0).
        engine::Transform& holder = *pivot->transform().parent();
        holder.SetLocalPosition({0, holder.localPosition().y, 0});
    }
    engine::Transform& view = camera->transform();
    if (pivot) {
        view.SetParent(&pivot->transform(), false);
        view.SetLocalPosition(engine::Vec3::Zero());
        view.SetLocalRotation(engine::Quat::Identity());
    }
    if (Aims(animationType)) {
        if (auto* look = camera->GetComponent<SmoothLookAt>()) {
            look->target = targetLookAt;
            look->SetEnabled(true);
        }
    }
    if (Slides(animationType)) {
        if (auto* slide = camera->GetComponent<LinearMove>()) {
            if (activating) {
                slide->isLocal = animationType == AnimationType::linear_move_look_at;
            }
            slide->linearSpeed = linearSpeed;
            slide->SetEnabled(true);
        }
    }
    if (animationType == AnimationType::look_at_no_parent) {
        // Released only after hanging on the pivot, which gave the camera its starting pose. The
        // pivot changes below therefore no longer move it.
        view.SetParent(nullptr, true);
    }
    // Zero means the pivot keeps the position it has; ResetCamera tests the same condition, so it
    // leaves such a pivot alone too.
    if (pivot && pivotPosition != engine::Vec3::Zero()) {
        pivot->transform().SetLocalPosition(pivotPosition * offset);
    }
    if (pivot && pivotRotation != engine::Vec3::Zero()) {
        pivot->transform().SetLocalEulerAngles(pivotRotation);
    }
}

// The camera stays parented to the pivot and keeps its field of view; the next shot placed sets
// its own.
void CameraPivot::ResetCamera() {
    if (Turns(animationType) && pivotRotateObject) {
        pivotRotateObject->SetEnabled(false);
        pivotRotateObject->transform().SetLocalRotation(engine::Quat::Identity());
    }
    if (engine::Camera* camera = cameraToAnimate.Get()) {
        if (Aims(animationType)) {
            if (auto* look = camera->GetComponent<SmoothLookAt>()) {
                look->SetEnabled(false);
            }
        }
        if (Slides(animationType)) {
            if (auto* slide = camera->GetComponent<LinearMove>()) {
                slide->SetEnabled(false);
            }
        }
    }
    if (pivot && pivotPosition != engine::Vec3::Zero()) {
        pivot->transform().SetLocalPosition(engine::Vec3::Zero());
    }
    if (pivot && pivotRotation != engine::Vec3::Zero()) {
        pivot->transform().SetLocalEulerAngles(engine::Vec3::Zero());
    }
}

// Unlike an end reached in Tick, this sends no message to eventTarget.
void CameraPivot::ResetPivot() {
    ResetCamera();
    pastTime = CameraPivot::ENDED_TIME;
}

void CameraPivot::Tick(const Sequence& owner, float dt) {
    pastTime += dt;
    // With time 4, a clock at 3.9 and dt 0.2 end the shot at 4.1; the extra 0.1 is not carried
    // over, as Activate starts from 0.
    if (pastTime < time) {
        return;
    }
    // A hidden shot enabled nothing, and resetting it could switch off helpers another shot is
    // using.
    if (!hiddingView) {
        ResetCamera();
    }
    // Sent last, because the receiver may start the next shot at once, and a reset after that
    // would undo its set-up.
    if (eventTarget) {
        eventTarget->SendMessage(eventTargetFunction, engine::MakeAnyArg(owner));
    }
}

} // namespace game
