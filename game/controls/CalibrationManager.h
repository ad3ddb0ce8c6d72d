#pragma once
// A smoothed reading of how far the device is tilted forward or back, and the neutral tilt taken from it on
// request, so that the stick's tilt source lets the player fly with the device held at any comfortable angle.
// It must sit on an active object during flights: its physics step keeps the reading current.

#include "engine/core/Component.h"

namespace game {

class CalibrationManager : public engine::Behaviour {
    ROTOR_COMPONENT(CalibrationManager, engine::Behaviour)
public:
    static inline float calibrationValue =
        0;                          // neutral forward/back tilt (normalised y), subtracted by the stick
    static inline float accelY = 0; // smoothed y of the normalised device acceleration
    static inline float prevY = 0;  // previous smoothed value
    static inline float kFilterFactor = 0.5f; // weight of the new sample

    // Stores the current smoothed tilt as neutral, as it is: the pose held now reads no tilt.
    static void Calibrate();

    void FixedUpdate();
};

} // namespace game
