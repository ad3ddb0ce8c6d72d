#pragma once
// The local-notification service. This build schedules no notifications and shows no panel; the toolkit hub
// holds it so that the hub's set of services stays whole.

#include "engine/core/Component.h"

namespace game {

class OrvoLocalNotification : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoLocalNotification, engine::Behaviour)
};

} // namespace game
