#pragma once
// The altimeter: two needles, one turning once per 100 m of height and one once per 10,000 m, and in its HUD
// form a label with the height in whole metres. In the cockpit form (isCockpit) the needles turn about their
// own vertical axis away from the rest angles of the altimeter's object; on the HUD they turn clockwise in
// the dial's plane. Its reading is shared with the cockpit labels and the city ambience.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class UiLabel;
}

namespace game {

class Aircraft;

class AltimeterScript : public engine::Behaviour {
    ROTOR_COMPONENT(AltimeterScript, engine::Behaviour)
public:
    // The aircraft's height above 0, m (0 below), every physics step; 0 whenever an altimeter starts.
    static float& y();

    engine::Ref<engine::Object> ponteiro1; // needle of the hundreds: a turn per 100 m
    engine::Ref<engine::Object> ponteiro2; // needle of the ten thousands: a turn per 10,000 m
    engine::Ref<engine::UiLabel> label;    // HUD label of the height, whole metres
    bool isCockpit = false;                // a three-dimensional needle in the cockpit rather than a HUD dial

    // Writes the height into the label (HUD form, every 0.1 s).
    void AtualizarLabel();

    void Start();
    void FixedUpdate();

private:
    engine::Ref<Aircraft> aviao; // the aircraft shown
    float rotPonteiro1 = 0;      // needle 1's turn, degrees
    float rotPonteiro2 = 0;      // needle 2's turn, degrees
    engine::Vec3 startRotation;  // rest angles of the altimeter's own object, degrees
};

} // namespace game
