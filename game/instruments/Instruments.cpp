/*
 * Small helpers for the instruments' updates. HasAircraft keeps the aircraft it finds in the
 * caller's own reference, IntegerText turns a reading into digits with 0 for NaN or infinity, and
 * SetLabelText does nothing without a label or a text component.
 */
#include "game/instruments/Instruments.h"

#include "engine/core/World.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiLabel.h"
#include "game/flight/Aircraft.h"

#include <cmath>
#include <cstdio>

namespace game {

bool HasAircraft(engine::Ref<Aircraft>& aircraft, engine::World& world) {
    if (aircraft) {
        return true;
    }
    aircraft = world.FindObjectOfType<Aircraft>();
    return false;
}

std::string IntegerText(float value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    // Adding 0 turns a negative zero (from -0.5, say) into 0.
    char text[64];
    // A float has at most 39 digits before the point, so 64 bytes hold it.
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(std::trunc(value)) + 0.0);
    return text;
}

void SetLabelText(const engine::Ref<engine::Object>& label, const std::string& text) {
    if (!label) {
        return;
    }
    if (auto* ui = label->GetComponent<engine::UiLabel>()) {
        ui->text = text;
    } else if (auto* world = label->GetComponent<engine::TextMesh>()) {
        world->text = text;
    }
}

} // namespace game
