#pragma once
// The heading indicator. The cockpit form (isCockpit) turns its own object about its vertical axis from its
// rest angles by the heading; the HUD form turns its compass card counter-clockwise by the heading, so that
// the direction flown reads at the top.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace game {

class Aircraft;

class HeadingScript : public engine::Behaviour {
    ROTOR_COMPONENT(HeadingScript, engine::Behaviour)
public:
    engine::Ref<engine::Object> ponteiro; // HUD needle or compass card
    float multiplier = 1;                 // cockpit degrees of turn per degree of heading
    bool isCockpit = false;               // a three-dimensional card in the cockpit rather than a HUD dial

    void Start();
    void Update();

private:
    engine::Ref<Aircraft> aviao; // the aircraft shown
    float rotationHeading = 0;   // the heading shown, degrees
    engine::Vec3 startRotation;  // rest angles of the component's own object, degrees
    engine::Vec3 newRotation;    // the angles set last, degrees
};

} // namespace game
