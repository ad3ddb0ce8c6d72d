/*
 * Names are resolved through the shared CameraAnimator, and the Sequence found there runs the
 * shots on the animator's camera. Starting a sequence or changing target stores its name in
 * currentSequence, and Update ticks that sequence alone. OnAnimationFinish then moves a started
 * sequence on to its next shot.
 */
#include "game/cameras/CameraAnimationPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/cameras/CameraAnimator.h"

namespace game {

namespace {

// Offset given to the shots' pivot positions.
constexpr float kOffset = 1;

// Null without an animator as well as for an unknown name; only the latter logs an error.
Sequence* Find(const std::string& name) {
    return CameraAnimator::instance() ? CameraAnimator::instance()->GetSequence(name) : nullptr;
}

engine::Camera* AnimatedCamera() {
    return CameraAnimator::instance() ? CameraAnimator::instance()->cameraToAnimate.Get() : nullptr;
}

} // namespace

ROTOR_REFLECT(CameraAnimationPlayer) {
    ROTOR_FIELD(spawnPoint01, "kept for the scene");
    ROTOR_METHOD(StartCameraAnimation);
    ROTOR_METHOD(OnAnimationFinish);
    ROTOR_METHOD(ChangeTarget);
    ROTOR_METHOD(ForceFinishAnimation);
    ROTOR_METHOD(StopCameraAnimation);
}

void CameraAnimationPlayer::StartCameraAnimation(const std::string& sequenceName) {
    Sequence* sequence = Find(sequenceName);
    if (!sequence) {
        return;
    }
    // Set before the started check, so even a repeated request directs the announcements to this
    // object.
    sequence->eventChangeCameraTarget = &gameObject();
    sequence->eventChangeCameraTargetFunction = "OnChangeCamera";
    if (sequence->sequenceStarted) {
        return;
    }
    sequence->sequenceStarted = true;
    // The sequence's own spelling is kept, because Update compares names exactly while GetSequence
    // trims them.
    currentSequence = sequence->sequenceName;
    sequence->RunNextAnimationWithCamera(AnimatedCamera(), kOffset);
}

void CameraAnimationPlayer::OnAnimationFinish(const Sequence& sender) {
    if (!CameraAnimator::instance()) {
        return;
    }
    // The message carries the sequence itself; find the animator's own entry to run it.
    for (Sequence& sequence : CameraAnimator::instance()->listOfCameraPivotsController) {
        // Matched by address: a copy of the sequence would find no entry and the chain would stop.
        if (&sequence == &sender && sequence.sequenceStarted) {
            sequence.RunNextAnimationWithCamera(AnimatedCamera(), kOffset);
            return;
        }
    }
}

bool CameraAnimationPlayer::ChangeTarget(const std::string& sequenceName) {
    Sequence* sequence = Find(sequenceName);
    if (!sequence) {
        return false;
    }
    // From here on Update advances this sequence, and the clock of the one before stands still.
    currentSequence = sequence->sequenceName;
    return sequence->SwitchViewOn(AnimatedCamera());
}

void CameraAnimationPlayer::ForceFinishAnimation(const std::string& sequenceName) {
    if (Sequence* sequence = Find(sequenceName)) {
        sequence->ForceFinishAnimation();
    }
}

void CameraAnimationPlayer::StopCameraAnimation(const std::string& /*sequenceName*/) {
    engine::Log::Warning("Not implemented yet.");
}

void CameraAnimationPlayer::Update() {
    if (currentSequence.empty() || !CameraAnimator::instance()) {
        return;
    }
    // With duplicate names only the first entry is ticked.
    for (Sequence& sequence : CameraAnimator::instance()->listOfCameraPivotsController) {
        if (sequence.sequenceName == currentSequence) {
            sequence.Tick(engine::Time::deltaTime());
            return;
        }
    }
}

} // namespace game
