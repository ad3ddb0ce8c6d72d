#pragma once
// Makes the back key (Escape) press the UI button on the same object, so that a dialog's close button also
// answers the back key: the button's click is invoked on every frame the key is held.

#include "engine/core/Component.h"

namespace game {

class OrvoButtonCloseInvoke : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoButtonCloseInvoke, engine::Behaviour)
public:
    // Says once, in the log, when the object has no UI button to press.
    void Start();
    void Update();
};

} // namespace game
