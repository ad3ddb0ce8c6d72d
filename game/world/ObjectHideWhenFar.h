#pragma once
// Hides an object's meshes until the helicopter's visibility sphere (the ColisorTrigger of the flight
// model) overlaps its trigger volume, and hides them again when the sphere leaves. The sphere hides every
// such object when it starts. Overlaps by any other collider are ignored.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine {
class Collider;
class MeshRenderer;
} // namespace engine

namespace game {

class ObjectHideWhenFar : public engine::Behaviour {
    ROTOR_COMPONENT(ObjectHideWhenFar, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::MeshRenderer>> renders; // the mesh renderers of the object and children

    // Switches every mesh renderer of the object on or off (collecting them first when needed).
    void setStatus(bool enable);

    void Start();
    void OnTriggerEnter(engine::Collider* other);
    void OnTriggerExit(engine::Collider* other);

private:
    void Collect();
};

} // namespace game
