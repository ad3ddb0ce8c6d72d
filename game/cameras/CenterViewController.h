#pragma once
// The HUD's centre-view button: brings the active dragging view (cockpit, clear view or orbit) back to its
// rest direction.

#include "engine/core/Component.h"

namespace game {

class CenterViewController : public engine::Behaviour {
    ROTOR_COMPONENT(CenterViewController, engine::Behaviour)
public:
    // Input axis used as the centre-view button ("v", a controller button).
    static constexpr const char* CENTER_VIEW = "Center View";

    // The button's click: starts the centring of each of the three rigs whose view is active.
    void clicked();
    // The centre-view button of the keyboard or a controller clicks too.
    void Update();
};

} // namespace game
