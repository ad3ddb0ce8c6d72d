#pragma once
// A free-standing look-around camera (not a rig): it orbits a target at a smoothed distance while the left
// mouse button is dragged, pitch kept within limits, and always looks at the target.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class TargetLook : public engine::Behaviour {
    ROTOR_COMPONENT(TargetLook, engine::Behaviour)
public:
    engine::Ref<engine::Object> TargetLookAt; // the object orbited
    float Distance = 5;                       // current distance from the target, m
    float DistanceMin = 3;                    // closest distance, m
    float DistanceMax = 10;                   // furthest distance, m
    float mouseX = 0;                         // yaw of the viewpoint, degrees
    float mouseY = 10;                        // pitch of the viewpoint, degrees
    float startingDistance = 0;               // distance at creation, m
    float desiredDistance = 0;                // distance aimed at, m
    float X_MouseSensitivity = 5;             // yaw per pixel of drag offset per frame, degrees
    float Y_MouseSensitivity = 5;             // pitch per pixel of drag offset per frame, degrees
    float Y_MinLimit = -40;                   // lowest pitch, degrees
    float Y_MaxLimit = 80;                    // highest pitch, degrees
    float DistanceSmooth = 0.05f;             // smoothing time of the distance, s
    float X_Smooth = 0.05f;                   // smoothing time of the horizontal position, s
    float Y_Smooth = 0.1f;                    // smoothing time of the vertical position, s
    float velocityDistance = 0;               // smoothing speed of the distance, m/s
    float velX = 0;                           // smoothing speed along x, m/s
    float velY = 0;                           // smoothing speed along y, m/s
    float velZ = 0;                           // smoothing speed along z, m/s
    engine::Vec3 desiredPosition;             // position aimed at, world m
    engine::Vec3 position;                    // smoothed position, world m
    engine::Ref<engine::Object> mainSun;      // target taken when setTarget gets none
    engine::Vec3 MouseStart;                  // where the current drag began, pixels
    int ctd = 0;                              // 1 while the left mouse button is held

    // Orbits target instead (none: mainSun); nothing without mainSun.
    void setTarget(engine::Object* target);
    // Back to the distance and angles of creation.
    void Reset();

    // Engine hooks: creation and after every per-frame update.
    void Awake();
    void LateUpdate();
};

} // namespace game
