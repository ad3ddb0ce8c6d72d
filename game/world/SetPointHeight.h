#pragma once
// An authoring helper: when it starts, drops every direct child of its object onto the ground below it,
// raised by groundOffset. Children above no collider stay where they are.

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

class SetPointHeight : public engine::Behaviour {
    ROTOR_COMPONENT(SetPointHeight, engine::Behaviour)
public:
    float groundOffset = 0; // height above the ground, m

    void Start();
};

// Moves every direct child of parent onto the first collider straight below it (no length limit, the
// default layers), raised by groundOffset metres; children above nothing stay put.
void DropChildrenOnGround(engine::Transform& parent, float groundOffset);

} // namespace game
