#include "game/controls/CalibrationManager.h"

#include "engine/core/Input.h"
#include "engine/math/MathUtil.h"
#include "game/common/WorldShared.h"

namespace game {

namespace {

// The neutral is a normalised reading, so it lies within [-1, 1]; rounding can carry a reading a hair past.
constexpr float kMaxNeutral = 1;

} // namespace

GAME_WORLD_SHARED(CalibrationManager, float, calibrationValue, 0)
GAME_WORLD_SHARED(CalibrationManager, float, accelY, 0)
GAME_WORLD_SHARED(CalibrationManager, float, prevY, 0)
GAME_WORLD_SHARED(CalibrationManager, float, kFilterFactor, 0.5f)

ROTOR_REFLECT(CalibrationManager) {
    ROTOR_STATIC_FIELD(calibrationValue, "neutral forward/back tilt, normalised y");
    ROTOR_STATIC_FIELD(accelY, "smoothed y of the normalised device acceleration");
    ROTOR_STATIC_FIELD(prevY, "previous smoothed value");
    ROTOR_STATIC_FIELD(kFilterFactor, "weight of the new sample");
    ROTOR_METHOD(Calibrate);
}

void CalibrationManager::FixedUpdate() {
    engine::Vec3 n = engine::Input::acceleration().Normalized();
    accelY() = n.y * kFilterFactor() + (1 - kFilterFactor()) * prevY();
    prevY() = accelY();
}

// The pose held at the calibration is the neutral, whatever the angle: scaling a steep neutral down (as it
// once was, 0.8 kept as 0.6) left a device held still at that pose reading a constant pitch.
void CalibrationManager::Calibrate() {
    calibrationValue() = engine::Clamp(accelY(), -kMaxNeutral, kMaxNeutral);
}

} // namespace game
