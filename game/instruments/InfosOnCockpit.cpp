/*
 * Refreshes the cockpit's speed, height and climb display on a repeating timer. Speed is read from
 * the aircraft itself, while height and climb rate come from values shared by AltimeterScript and
 * VerticalSpeed, so the display is only as fresh as those. Without an aircraft the labels and
 * arrows keep what they last showed.
 */
#include "game/instruments/InfosOnCockpit.h"

#include "engine/core/World.h"
#include "game/common/Conversions.h"
#include "game/flight/Aircraft.h"
#include "game/instruments/AltimeterScript.h"
#include "game/instruments/Instruments.h"
#include "game/instruments/VerticalSpeed.h"

#include <cmath>

namespace game {

namespace {

// Refresh period, s.
constexpr float kPeriod = 0.1f;
// km/h per m/s of the adapter's speed, and mph per km/h.
constexpr float kKmhPerSpeed = 3.6f;
constexpr float kMphPerKmh = 0.621f;
// Climb rates below each bound show that many arrows (the index), ft/min; from the last, five.
constexpr int kArrowBounds[] = {100, 300, 700, 1100, 1600};

// Drops the sign, so -450 and 450 both pass 100 and 300 and give level 2; a rate equal to a bound
// counts as past it.
int ArrowLevel(float rateOfClimb) {
    const float magnitude = std::trunc(std::fabs(rateOfClimb));
    int level = 0;
    while (level < static_cast<int>(std::size(kArrowBounds)) && !(magnitude < kArrowBounds[level])) {
        ++level;
    }
    return level;
}

// Sets the hidden arrows as well as the lit ones, so a falling count clears the surplus; an unset
// arrow keeps its place in the count.
void ShowFirst(const std::vector<engine::Ref<engine::Object>>& arrows, int count) {
    for (size_t i = 0; i < arrows.size(); ++i) {
        if (arrows[i]) {
            arrows[i]->SetActive(static_cast<int>(i) < count);
        }
    }
}

} // namespace

ROTOR_REFLECT(InfosOnCockpit) {
    ROTOR_FIELD(lblInfoSpeed, "speed label");
    ROTOR_FIELD(lblInfoAltitude, "height label");
    ROTOR_FIELD(leftArrows, "five descent arrows");
    ROTOR_FIELD(rightArrows, "five climb arrows");
    ROTOR_METHOD(atualizarInformacoes);
}

void InfosOnCockpit::Start() {
    InvokeRepeating("atualizarInformacoes", kPeriod, kPeriod);
}

void InfosOnCockpit::atualizarInformacoes() {
    if (!HasAircraft(aicraft, world())) {
        return;
    }
    // A speed of 50 m/s gives 180 km/h and about 111.8 mph.
    const float kmh = aicraft->GetAirspeedKnots() * kKmhPerSpeed;
    const float mph = kmh * kMphPerKmh;
    SetLabelText(lblInfoSpeed, IntegerText(mph) + "mph/ " + IntegerText(kmh) + "kmh");
    SetLabelText(lblInfoAltitude,
                 "Alt: " + IntegerText(AltimeterScript::y() * Conversions::MetersToFeet) + " ft ");
    const float rate = VerticalSpeed::rateOfClimb();
    const int level = ArrowLevel(rate);
    const bool climbing = rate >= 0;
    // The other side gets 0, so a change from climb to descent clears the old arrows.
    ShowFirst(rightArrows, climbing ? level : 0);
    ShowFirst(leftArrows, climbing ? 0 : level);
}

} // namespace game
