#pragma once
// A HUD texture that blinks: shown for timeOn, hidden for timeOff, over and over once BlinkOn or BlinkOff
// has been called; nothing starts it by itself.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class UiTexture;
}

namespace game {

class BlinkTarget : public engine::Behaviour {
    ROTOR_COMPONENT(BlinkTarget, engine::Behaviour)
public:
    engine::Ref<engine::UiTexture> tex; // the texture that blinks
    float timeOn = 0.75f;               // seconds shown
    float timeOff = 0.25f;              // seconds hidden

    // Shows the texture and hides it again after timeOn.
    void BlinkOn();
    // Hides the texture and shows it again after timeOff.
    void BlinkOff();
};

} // namespace game
