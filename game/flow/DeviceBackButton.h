#pragma once
// The device's back key on phones and tablets: one press ends the application or delivers a message, however
// long the key is held. Nothing happens on desktop platforms.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace game {

class DeviceBackButton : public engine::Behaviour {
    ROTOR_COMPONENT(DeviceBackButton, engine::Behaviour)
public:
    // What the back key does.
    enum class Action {
        exit = 0,  // ends the application
        custom = 1 // delivers functionTarget to targetObject
    };

    Action action = Action::exit;             // what the back key does
    engine::Ref<engine::Object> targetObject; // receiver of the message when custom
    std::string functionTarget;               // message name when custom
    bool blocked = false;                     // the key was handled and is still held

    // Engine hook: watches the back key.
    void Update();

private:
    void performAcition();
};

} // namespace game

ROTOR_ENUM_NAMES(game::DeviceBackButton::Action, "exit", "custom")
