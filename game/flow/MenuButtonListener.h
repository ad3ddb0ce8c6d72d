#pragma once
// The relay between a menu button and the method that handles it: a click delivers functionTarget to target
// with the button's own object as the argument.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flow/GameController.h"

#include <string>

namespace game {

class MenuButtonListener : public engine::Behaviour {
    ROTOR_COMPONENT(MenuButtonListener, engine::Behaviour)
public:
    engine::Ref<engine::Object> target;           // receiver of the click
    std::string functionTarget;                   // method reached by name
    ButtonType buttonType = ButtonType::aircraft; // what the button stands for

    // The click: the action the button is wired to.
    void OnButtonClicked();
};

} // namespace game
