#pragma once
// What the toolkit's online services (leaderboards, gameplay recording) share in this build: none of them
// runs, so their start-up only hides the buttons that would open them, and the player never sees a button
// that does nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace game {

class OrvoServiceModule : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoServiceModule, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Object>> buttons; // the buttons that would open the service
    bool initialized = false;                         // the start-up ran

    // The service's start-up, run by the toolkit hub when it is made: hides every button of the service.
    void Init();
};

} // namespace game
