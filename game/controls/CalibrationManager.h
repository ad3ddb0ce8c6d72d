#pragma once
// A smoothed reading of how far the device is tilted forward or back, and the neutral tilt taken from it on
// request, so that the stick's tilt source lets the player fly with the device held at any comfortable angle.
// It must sit on an active object during flights: its physics step keeps the reading current.

#include "engine/core/Component.h"

namespace game {

class CalibrationManager : public engine::Behaviour {
    ROTOR_COMPONENT(CalibrationManager, engine::Behaviour)
public:
    static float& calibrationValue(); // neutral forward/back tilt (normalised y), subtracted by the stick
    static float& accelY();           // smoothed y of the normalised device acceleration
    static float& prevY();            // previous smoothed value
    static float& kFilterFactor();    // weight of the new sample

    // Stores the current smoothed tilt as neutral, as it is: the pose held now reads no tilt.
    static void Calibrate();

    void FixedUpdate();
};

} // namespace game
