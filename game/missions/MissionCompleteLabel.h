#pragma once
// The labels that together announce a completed mission: hidden from the start, shown by the mission runtime.

#include "engine/core/Component.h"
#include "engine/ui/UiLabel.h"

#include <vector>

namespace game {

class MissionCompleteLabel : public engine::Behaviour {
    ROTOR_COMPONENT(MissionCompleteLabel, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::UiLabel>> textos; // the announcing labels

    // Shows or hides every label.
    void setEnable(bool enable);

    void Start();
};

} // namespace game
