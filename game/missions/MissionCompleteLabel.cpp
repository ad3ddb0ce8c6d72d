/*
 * Switches a group of labels together; MissionCreator calls setEnable by its registered name, so
 * that name has to stay the same.
 */
#include "game/missions/MissionCompleteLabel.h"

namespace game {

ROTOR_REFLECT(MissionCompleteLabel) {
    ROTOR_FIELD(textos, "the announcing labels");
    ROTOR_METHOD(setEnable);
}

void MissionCompleteLabel::Start() {
    setEnable(false);
}

void MissionCompleteLabel::setEnable(bool enable) {
    for (const engine::Ref<engine::UiLabel>& label : textos) {
        if (label) {
            label->SetEnabled(enable);
        }
    }
}

} // namespace game
