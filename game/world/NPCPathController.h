#pragma once
// A marker component of the traffic scenes; it has no behaviour.

#include "engine/core/Component.h"

namespace game {

class NPCPathController : public engine::Behaviour {
    ROTOR_COMPONENT(NPCPathController, engine::Behaviour)
};

} // namespace game
