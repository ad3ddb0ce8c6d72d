#pragma once
// The HUD's fire button: its click launches a missile from every launcher in the scene. The button's sprite
// starts hidden; launchers show it when they start, so aircraft without launchers never show it.

#include "engine/core/Component.h"

namespace game {

class FireButton : public engine::Behaviour {
    ROTOR_COMPONENT(FireButton, engine::Behaviour)
public:
    // The button's click: fire() on every MisselFiring in the scene.
    void onclick();
};

} // namespace game
