#include "game/instruments/VerticalSpeed.h"

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "game/common/WorldShared.h"
#include "game/flight/Aircraft.h"
#include "game/instruments/Instruments.h"

#include <cmath>

namespace game {

namespace {

// Full deflection (180 degrees) at this climb or descent, ft/min.
constexpr float kFullScale = 2000;
// The needle rests within this many degrees of its target.
constexpr float kRestBand = 2;

} // namespace

GAME_WORLD_SHARED(VerticalSpeed, float, rateOfClimb, 0)

ROTOR_REFLECT(VerticalSpeed) {
    ROTOR_STATIC_FIELD(rateOfClimb, "the aircraft's climb rate, ft/min; shared");
    ROTOR_FIELD(ponteiro1, "the needle");
}

void VerticalSpeed::LateUpdate() {
    if (!HasAircraft(aviao, world())) {
        return;
    }
    const float rate = aviao->GetRateOfClimbFPM();
    rateOfClimb() = rate;
    nextAngle = engine::Clamp(rate, -kFullScale, kFullScale) * -180 / kFullScale;
    float& z = rotationVertical.z;
    if (std::fabs(nextAngle - z) > kRestBand) {
        z = z * (1 - kFilterFactor) + kFilterFactor * (nextAngle > z ? z + 1 : z - 1);
    }
    if (ponteiro1) {
        ponteiro1->transform().SetLocalEulerAngles(rotationVertical);
    }
}

} // namespace game
