/*
 * Turns a left-button drag into yaw and pitch and places its object on a sphere around
 * TargetLookAt, facing it. LateUpdate reads the pointer, updates the angles, eases the distance,
 * then eases the position and looks at the target. setTarget and Reset only change the values
 * aimed at, so the view glides to them over the next frames. Awake has to record startingDistance
 * before Reset can restore it.
 */
#include "game/cameras/TargetLook.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Pitch at creation and after Reset, degrees.
constexpr float kStartPitch = 10;
// A new target is orbited no closer than this many times its scale, and never closer than kClosest, m.
constexpr float kScaleDistance = 5;
constexpr float kClosest = 0.0125f;

} // namespace

ROTOR_REFLECT(TargetLook) {
    ROTOR_FIELD(TargetLookAt, "the object orbited");
    ROTOR_FIELD(Distance, "current distance, m");
    ROTOR_FIELD(DistanceMin, "closest distance, m");
    ROTOR_FIELD(DistanceMax, "furthest distance, m");
    ROTOR_FIELD(mouseX, "yaw of the viewpoint, degrees");
    ROTOR_FIELD(mouseY, "pitch of the viewpoint, degrees");
    ROTOR_FIELD(startingDistance, "distance at creation, m");
    ROTOR_FIELD(desiredDistance, "distance aimed at, m");
    ROTOR_FIELD(X_MouseSensitivity, "yaw per pixel of drag offset per frame, degrees");
    ROTOR_FIELD(Y_MouseSensitivity, "pitch per pixel of drag offset per frame, degrees");
    ROTOR_FIELD(Y_MinLimit, "lowest pitch, degrees");
    ROTOR_FIELD(Y_MaxLimit, "highest pitch, degrees");
    ROTOR_FIELD(DistanceSmooth, "smoothing time of the distance, s");
    ROTOR_FIELD(X_Smooth, "smoothing time of the horizontal position, s");
    ROTOR_FIELD(Y_Smooth, "smoothing time of the vertical position, s");
    ROTOR_FIELD(velocityDistance, "smoothing speed of the distance, m/s");
    ROTOR_FIELD(velX, "smoothing speed along x, m/s");
    ROTOR_FIELD(velY, "smoothing speed along y, m/s");
    ROTOR_FIELD(velZ, "smoothing speed along z, m/s");
    ROTOR_FIELD(desiredPosition, "position aimed at, m");
    ROTOR_FIELD(position, "smoothed position, m");
    ROTOR_FIELD(mainSun, "target taken when setTarget gets none");
    ROTOR_FIELD(MouseStart, "where the current drag began, pixels");
    ROTOR_FIELD(ctd, "1 while the left mouse button is held");
    ROTOR_METHOD(setTarget);
    ROTOR_METHOD(Reset);
}

void TargetLook::Awake() {
    Distance = std::clamp(Distance, DistanceMin, DistanceMax);
    startingDistance = Distance;
    Reset();
}

// The smoothing speeds and the smoothed position stay as they are, so the camera eases back
// instead of jumping. The distance returns to startingDistance even after setTarget has chosen
// another.
void TargetLook::Reset() {
    Distance = startingDistance;
    desiredDistance = startingDistance;
    mouseX = 0;
    mouseY = kStartPitch;
}

void TargetLook::setTarget(engine::Object* target) {
    if (!mainSun) {
        return;
    }
    if (!target) {
        target = mainSun.Get();
    }
    // Choosing the object already orbited keeps the distance as it is.
    if (target == TargetLookAt.Get()) {
        return;
    }
    TargetLookAt = target;
    // Only the x scale counts: a scale of 2 gives 10 m, and a scale of 0.001 gives 0.005 m, which
    // kClosest raises to 0.0125 m.
    DistanceMin = std::max(kScaleDistance * target->transform().lossyScale().x, kClosest);
    desiredDistance = DistanceMin;
}

void TargetLook::LateUpdate() {
    engine::Vec2 pointer = engine::Input::mousePosition();
    engine::Vec3 p{pointer.x, pointer.y, 0};
    if (engine::Input::GetMouseButtonDown(0)) {
        MouseStart = p;
        ctd = 1;
    }
    if (ctd == 1) {
        engine::Vec3 drag = p - MouseStart;
        // The offset from MouseStart is added again each frame while the button is held, so the
        // drag works like a joystick: a pointer resting 2 pixels to the right adds 10 degrees of
        // yaw per frame at sensitivity 5.
        mouseX += drag.x * X_MouseSensitivity;
        mouseY -= drag.y * Y_MouseSensitivity;
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        ctd = 0;
    }
    // Runs even without a target, so the pitch stays within its limits. Whole turns go first: 370
    // becomes 10, whereas 100 stays 100 and is cut to 80.
    mouseY = std::clamp(std::fmod(mouseY, 360.0f), Y_MinLimit, Y_MaxLimit);
    if (!TargetLookAt) {
        return;
    }
    float dt = engine::Time::deltaTime();
    engine::Vec3 target = TargetLookAt->transform().position();
    Distance = engine::SmoothDamp(Distance, desiredDistance, velocityDistance, DistanceSmooth, dt);
    // Positive pitch lifts the viewpoint: at distance 5, pitch 10 and yaw 0 it aims about 0.87 m
    // above the target and 4.92 m towards -z.
    desiredPosition = target + engine::Quat::Euler(mouseY, mouseX, 0) * engine::Vec3{0, 0, -Distance};
    position = {engine::SmoothDamp(position.x, desiredPosition.x, velX, X_Smooth, dt),
                engine::SmoothDamp(position.y, desiredPosition.y, velY, Y_Smooth, dt),
                engine::SmoothDamp(position.z, desiredPosition.z, velZ, X_Smooth, dt)};
    transform().SetPosition(position);
    transform().LookAt(target);
}

} // namespace game
