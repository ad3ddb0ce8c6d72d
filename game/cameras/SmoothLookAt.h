#pragma once
// Keeps its object facing a target after every frame's updates, at once or eased towards it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SmoothLookAt : public engine::Behaviour {
    ROTOR_COMPONENT(SmoothLookAt, engine::Behaviour)
public:
    engine::Ref<engine::Object> target; // what the object faces; nothing happens without one
    float damping = 6;                  // easing rate when smooth, per second
    bool smooth = true;                 // ease towards the target instead of facing it at once

    // Engine hook: after every frame's updates.
    void LateUpdate();
};

} // namespace game
