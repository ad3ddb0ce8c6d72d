/*
 * Samples the aircraft's height each physics step into the shared y and derives both needle turns
 * from it. The HUD label reads y on its own slower timer, so the text can lag behind the needles
 * by a refresh. Each altimeter writes the same y, so it is one reading for all dials, not one
 * each.
 */
#include "game/instruments/AltimeterScript.h"

#include "engine/core/World.h"
#include "engine/ui/UiLabel.h"
#include "game/common/WorldShared.h"
#include "game/flight/Aircraft.h"
#include "game/instruments/Instruments.h"

#include <algorithm>

namespace game {

namespace {

// Needle 1 turns 180 degrees per 50 m, needle 2 a hundred times slower.
constexpr float kDegreesPerMetre = 180.0f / 50.0f;
constexpr float kSecondNeedleRatio = 100;
// Label refresh period, s.
constexpr float kLabelPeriod = 0.1f;

} // namespace

GAME_WORLD_SHARED(AltimeterScript, float, y, 0)

ROTOR_REFLECT(AltimeterScript) {
    ROTOR_STATIC_FIELD(y, "the aircraft's height, m, 0 below ground level; shared");
    ROTOR_FIELD(ponteiro1, "needle of the hundreds");
    ROTOR_FIELD(ponteiro2, "needle of the ten thousands");
    ROTOR_FIELD(label, "HUD label of the height");
    ROTOR_FIELD(isCockpit, "cockpit needle rather than HUD dial");
    ROTOR_METHOD(AtualizarLabel);
}

void AltimeterScript::Start() {
    startRotation = transform().localEulerAngles();
    y() = 0;
    if (!isCockpit) {
        // Scheduled by its name as text, so renaming the method means changing this string too.
        InvokeRepeating("AtualizarLabel", kLabelPeriod, kLabelPeriod);
    }
}

void AltimeterScript::FixedUpdate() {
    if (!HasAircraft(aviao, world())) {
        return;
    }
    // Heights below 0 count as 0, so the needles stop at their zero mark.
    y() = std::max(0.0f, aviao->getAltitude());
    // At 250 m needle 1 gets 900 degrees, two and a half turns, and needle 2 gets 9.
    rotPonteiro1 = y() * kDegreesPerMetre;
    rotPonteiro2 = y() * kDegreesPerMetre / kSecondNeedleRatio;
    const engine::Vec3& s = startRotation;
    const std::pair<const engine::Ref<engine::Object>&, float> needles[] = {{ponteiro1, rotPonteiro1},
                                                                            {ponteiro2, rotPonteiro2}};
    for (const auto& [needle, turn] : needles) {
        if (needle) {
            needle->transform().SetLocalEulerAngles(isCockpit ? engine::Vec3{s.x, s.y + turn, s.z}
                                                              : engine::Vec3{0, 0, -turn});
        }
    }
}

void AltimeterScript::AtualizarLabel() {
    if (aviao && label) {
        label->text = IntegerText(y());
    }
}

} // namespace game
