#pragma once
// One shot of the menu camera: where the camera hangs (a pivot object, or the first child of a turning
// object), what it aims at, how it moves and for how long. A shot is a plain record kept in a sequence's list
// and configured in the scene.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "game/world/RotateObject.h"

#include <string>

namespace game {

class Sequence;

// The kind of a shot.
enum class AnimationType {
    rotate_look_at = 0,      // hangs from the turning object's first child; the object turns, the camera aims
    look_at = 1,             // hangs from the pivot and aims at the target
    look_at_no_parent = 2,   // detached where it stands, aiming at the target
    linear_move = 3,         // hangs from the pivot, slides along the world's axes
    linear_move_look_at = 4, // hangs from the pivot, slides along its parent's axes and aims
    linear_move_look_at_global = 5, // hangs from the pivot, slides along the world's axes and aims
    rotate = 6,                     // hangs from the turning object's first child; the object turns
    fix = 7                         // hangs from the pivot, still
};

} // namespace game

ROTOR_ENUM_NAMES(game::AnimationType, "rotate_look_at", "look_at", "look_at_no_parent", "linear_move",
                 "linear_move_look_at", "linear_move_look_at_global", "rotate", "fix")

namespace game {

struct CameraPivot {
    ROTOR_STRUCT(CameraPivot)
    std::string pivotName;                                       // name shown when editing the scene
    AnimationType animationType = AnimationType::rotate_look_at; // kind of shot
    bool repeateThisPoint = true;                // may play again when the sequence comes back
    bool played = false;                         // started at least once
    engine::Ref<RotateObject> pivotRotateObject; // the turning object (kinds rotate*)
    engine::Ref<engine::Object> pivot;           // where the camera hangs
    engine::Vec3 pivotPosition; // local position given to the pivot at the start, m; zero: unchanged
    engine::Vec3
        pivotRotation; // local Euler angles given to the pivot at the start, degrees; zero: unchanged
    engine::Ref<engine::Object> targetLookAt;              // what the camera aims at
    engine::Ref<engine::Object> eventTarget;               // gets the end-of-shot message
    std::string eventTargetFunction = "OnAnimationFinish"; // name of that message
    engine::Vec3 linearSpeed;                              // slide speed per axis, m/s
    engine::Vec3 axisRotationSpeed;                        // turning speed of the turning object, degrees/s
    float time = 0;                                        // length of the shot, s
    float fieldOfView = 60;                                // camera's vertical view angle, degrees
    float pastTime = 0;                                    // how long the shot has run, s
    engine::Ref<engine::Camera> cameraToAnimate;           // the camera the shot drives
    bool hiddingView = false;                              // runs its clock without touching the camera

    static constexpr float ENDED_TIME = 2147483648.0f; // a past time no shot lasts: ends it at the next tick

    // Starts the shot on a camera; offset scales pivotPosition; a hidden shot only starts its clock.
    void Activate(engine::Camera* camera, float offset, bool hideThisView);
    // Shows the running shot on its camera again without restarting it; true.
    bool SwitchViewOn();
    // Undoes the shot and makes it end at the next clock tick.
    void ResetPivot();
    // Advances the clock by dt seconds; once past time, undoes the shot (unless hidden) and sends the end
    // message with the owning sequence, on every tick until another shot is current.
    void Tick(const Sequence& owner, float dt);

private:
    // Puts the camera in place for the shot; activating also resets the pivot's parent and the slide's axes.
    void Place(float offset, bool activating);
    void ResetCamera();
};

} // namespace game
