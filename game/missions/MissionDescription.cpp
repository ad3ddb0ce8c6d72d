/*
 * Writes the fixed mission line into its own object's label at start; without a label, nothing
 * happens.
 */
#include "game/missions/MissionDescription.h"

namespace game {

ROTOR_REFLECT(MissionDescription) {
    ROTOR_FIELD(label, "the label on this object");
}

void MissionDescription::Start() {
    if (auto* own = GetComponent<engine::UiLabel>()) {
        label = own;
        own->text = TEXT;
    }
}

} // namespace game
