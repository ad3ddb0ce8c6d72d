#pragma once
// A named, ordered list of menu camera shots, played one after another for as long as the menu shows: shots
// marked not to repeat play once, the others again each time round.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/cameras/CameraPivot.h"

#include <string>
#include <vector>

namespace game {

class Sequence {
public:
    ROTOR_STRUCT(Sequence)
    std::string sequenceName;                            // name looked up (compared trimmed)
    bool sequenceStarted = false;                        // started; later start requests are ignored
    int animationIndex = 0;                              // index of the next shot to consider
    engine::Ref<engine::Object> eventChangeCameraTarget; // gets a message each time a shot starts
    std::string eventChangeCameraTargetFunction;         // name of that message
    bool hideFromView = false;                           // shots started from now on run hidden
    std::vector<CameraPivot> listOfCameraPivots;         // the shots, in order
    int cameraPivot = -1;                                // index of the current shot; -1 before the first

    // Chooses the next shot that may play, announces it and starts it on the camera; nothing when every
    // shot is marked not to repeat and has played.
    void RunNextAnimationWithCamera(engine::Camera* cameraToAnimate, float cameraOffset);
    // Shows the current shot on the camera again; false without one.
    bool SwitchViewOn(engine::Camera* cameraToAnimate);
    // Makes the current shot end at the next clock tick.
    void ForceFinishAnimation();
    // Advances the current shot's clock by dt seconds.
    void Tick(float dt);
    // The current shot, or null.
    CameraPivot* current();

private:
    void AnnounceChange();
};

} // namespace game
