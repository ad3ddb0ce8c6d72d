/*
 * RunNextAnimationWithCamera picks a shot, makes it current and activates it, and Tick then runs
 * that shot's clock. Two indices are kept apart: cameraPivot is the shot showing, animationIndex
 * the one to consider next.
 */
#include "game/cameras/Sequence.h"

#include "engine/core/Transform.h"

namespace game {

ROTOR_REFLECT_STRUCT(Sequence) {
    ROTOR_FIELD(sequenceName, "name looked up");
    ROTOR_FIELD(sequenceStarted, "started; later start requests are ignored");
    ROTOR_FIELD(animationIndex, "index of the next shot to consider");
    ROTOR_FIELD(eventChangeCameraTarget, "gets a message each time a shot starts");
    ROTOR_FIELD(eventChangeCameraTargetFunction, "name of that message");
    ROTOR_FIELD(hideFromView, "shots started from now on run hidden");
    ROTOR_FIELD(listOfCameraPivots, "the shots, in order");
    ROTOR_FIELD(cameraPivot, "index of the current shot");
}

CameraPivot* Sequence::current() {
    if (cameraPivot < 0 || cameraPivot >= static_cast<int>(listOfCameraPivots.size())) {
        return nullptr;
    }
    return &listOfCameraPivots[static_cast<size_t>(cameraPivot)];
}

void Sequence::RunNextAnimationWithCamera(engine::Camera* cameraToAnimate, float cameraOffset) {
    const int count = static_cast<int>(listOfCameraPivots.size());
    if (count == 0) {
        return;
    }
    int wraps = 0;
    int taken = 0;
    // Passing the end of the list twice means every shot has been considered and refused. With
    // three one-time shots all played and the index at 1, the loop looks at 1, 2, 0, 1, 2 and
    // gives up, leaving the current shot as it was.
    for (;;) {
        animationIndex = animationIndex < 0 || animationIndex >= count ? 0 : animationIndex;
        taken = animationIndex++;
        if (animationIndex >= count) {
            animationIndex = 0;
            ++wraps;
        }
        const CameraPivot& shot = listOfCameraPivots[static_cast<size_t>(taken)];
        if (shot.repeateThisPoint || !shot.played || wraps > 1) {
            break;
        }
    }
    if (wraps == 2) {
        return;
    }
    // Set before the announcement, so a receiver that asks for the current shot gets the new one.
    cameraPivot = taken;
    AnnounceChange();
    listOfCameraPivots[static_cast<size_t>(taken)].Activate(cameraToAnimate, cameraOffset, hideFromView);
}

bool Sequence::SwitchViewOn(engine::Camera* cameraToAnimate) {
    // This also makes the shots started later visible, since RunNextAnimationWithCamera passes the
    // same flag on.
    hideFromView = false;
    CameraPivot* shot = current();
    if (!shot) {
        return false;
    }
    AnnounceChange();
    shot->cameraToAnimate = cameraToAnimate;
    return shot->SwitchViewOn();
}

void Sequence::ForceFinishAnimation() {
    if (CameraPivot* shot = current()) {
        shot->pastTime = CameraPivot::ENDED_TIME;
    }
}

void Sequence::Tick(float dt) {
    if (CameraPivot* shot = current()) {
        shot->Tick(*this, dt);
    }
}

void Sequence::AnnounceChange() {
    // Without both a target and a message name the change goes unannounced, and the shot still
    // starts.
    if (eventChangeCameraTarget && !eventChangeCameraTargetFunction.empty()) {
        eventChangeCameraTarget->SendMessage(eventChangeCameraTargetFunction);
    }
}

} // namespace game
