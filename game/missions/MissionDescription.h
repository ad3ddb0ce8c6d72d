#pragma once
// The fixed mission line of the HUD: the text label on its own object, written once when it starts.

#include "engine/core/Component.h"
#include "engine/ui/UiLabel.h"

namespace game {

class MissionDescription : public engine::Behaviour {
    ROTOR_COMPONENT(MissionDescription, engine::Behaviour)
public:
    engine::Ref<engine::UiLabel> label; // the label on this object, taken when it starts

    static constexpr const char* TEXT = "Your mission is fly a helicopter like a pro"; // the line shown

    void Start();
};

} // namespace game
