#pragma once
// Base of the toolkit's tap-on-object buttons: 3D scene objects with a collider instead of UI widgets. Every
// frame it reads the global touch state (OrvoTouchManager): a touch that begins on the object (the first
// collider along the ray from any enabled camera through the touch) calls onBegan, the same touch moving
// calls onMoving, and every frame without an active touch calls onEnded, so a derived onEnded must bear being
// called on every idle frame.

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace game {

class ORVO_ACT_BUTTON : public engine::Behaviour {
    ROTOR_COMPONENT(ORVO_ACT_BUTTON, engine::Behaviour)
public:
    engine::RaycastHit hit; // the last hit of the touch ray
    engine::Ray ray;        // the last touch ray, world metres
    bool hasBegan = false;  // a touch began on this object and has not ended

    // Set-up of the derived button, when it starts.
    virtual void init() = 0;
    // A touch began on the object.
    virtual void onBegan() = 0;
    // The touch that began on the object moved or held.
    virtual void onMoving() = 0;
    // No touch is active (called every such frame).
    virtual void onEnded() = 0;

    // Resets the shared touch state to ended (a touch in progress counts as ended), then init().
    void Start();
    void Update();
};

} // namespace game
