#include "game/controls/CalibrationManager.h"

#include "engine/core/Input.h"
#include "game/common/WorldShared.h"

#include <cmath>

namespace game {

namespace {

// Largest neutral tilt kept as it is; a larger one is scaled by it.
constexpr float kMaxNeutral = 0.75f;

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

void CalibrationManager::Calibrate() {
    calibrationValue() = accelY();
    if (std::fabs(calibrationValue()) > kMaxNeutral) {
        calibrationValue() *= kMaxNeutral;
    }
}

} // namespace game
