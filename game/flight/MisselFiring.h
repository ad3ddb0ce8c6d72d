#pragma once
// A missile launcher on a helicopter template. When it starts it loads the "Missil" template and shows the
// HUD fire button; each fire() launches one missile from the launcher's position, turned 15 degrees about
// its own z axis.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace game {

class MisselFiring : public engine::Behaviour {
    ROTOR_COMPONENT(MisselFiring, engine::Behaviour)
public:
    engine::Ref<engine::Object> missil; // the missile template "Missil"
    bool canFire = false;               // the HUD fire button exists and was shown

    // Launches one missile when canFire.
    void fire();

    void Start();
};

} // namespace game
