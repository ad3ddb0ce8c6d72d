#pragma once
// The helicopter's visibility sphere: a trigger sphere that makes distance-culled city objects
// (ObjectHideWhenFar) show while it overlaps them. When it starts it hides every one of them.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class SphereCollider;
}

namespace game {

class ColisorTrigger : public engine::Behaviour {
    ROTOR_COMPONENT(ColisorTrigger, engine::Behaviour)
public:
    engine::Ref<engine::SphereCollider> colisor; // its trigger sphere

    void Start();
};

} // namespace game
