#pragma once
// The turn indicator: a small aircraft symbol that turns by half the bank about its own vertical axis, and a
// pointer that slides sideways by the bank (its full travel at 45 degrees). It looks for the aircraft once,
// 1 s after it starts, and stays still if there was none.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace game {

class Aircraft;

class TurnScript : public engine::Behaviour {
    ROTOR_COMPONENT(TurnScript, engine::Behaviour)
public:
    engine::Ref<engine::Object> aircraft; // the small aircraft symbol
    engine::Ref<engine::Object> pointer;  // the sliding pointer
    float maxMovementPointer = 0;         // the pointer's travel at a bank of 45 degrees or more, local units

    // Looks up the aircraft when none is held (once, 1 s after the start).
    void Init();

    void Start();
    void FixedUpdate();

private:
    engine::Ref<Aircraft> aviao; // the aircraft shown
    engine::Vec3 startRotation;  // the symbol's rest angles, degrees
    engine::Vec3 newRotation;    // the symbol's angles set last, degrees
    engine::Vec3 startPosition;  // the pointer's rest position, local units
    engine::Vec3 newPosition;    // the pointer's position set last, local units
};

} // namespace game
