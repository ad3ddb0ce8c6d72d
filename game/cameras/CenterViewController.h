#pragma once
// The HUD's centre-view button: brings the active dragging view (cockpit, clear view or orbit) back to its
// rest direction.

#include "engine/core/Component.h"

namespace game {

class CenterViewController : public engine::Behaviour {
    ROTOR_COMPONENT(CenterViewController, engine::Behaviour)
public:
    // The button's click: starts the centring of each of the three rigs whose view is active.
    void clicked();
};

} // namespace game
