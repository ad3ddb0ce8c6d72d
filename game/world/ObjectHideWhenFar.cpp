#include "game/world/ObjectHideWhenFar.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {

// The visibility sphere belongs to the flight model, above this layer: it is known by its type's name.
bool IsVisibilitySphere(const engine::Collider* other) {
    static const engine::TypeInfo* sphere = engine::TypeRegistry::Find("ColisorTrigger");
    return other && sphere && other->gameObject().GetComponent(*sphere);
}

} // namespace

ROTOR_REFLECT(ObjectHideWhenFar) {
    ROTOR_FIELD(renders, "the object's mesh renderers");
    ROTOR_METHOD(setStatus);
    ROTOR_METHOD(OnTriggerEnter);
    ROTOR_METHOD(OnTriggerExit);
}

void ObjectHideWhenFar::Collect() {
    std::vector<engine::MeshRenderer*> found;
    gameObject().GetComponentsInChildren(found);
    renders.assign(found.begin(), found.end());
    // The object's own renderer once more at the end; switching it twice changes nothing.
    if (auto* own = GetComponent<engine::MeshRenderer>()) {
        renders.emplace_back(own);
    }
}

void ObjectHideWhenFar::Start() {
    if (renders.empty()) {
        Collect();
    }
}

void ObjectHideWhenFar::setStatus(bool enable) {
    if (renders.empty()) {
        Collect();
    }
    for (const auto& r : renders) {
        if (r) {
            r->SetEnabled(enable);
        }
    }
}

void ObjectHideWhenFar::OnTriggerEnter(engine::Collider* other) {
    if (IsVisibilitySphere(other)) {
        setStatus(true);
    }
}

void ObjectHideWhenFar::OnTriggerExit(engine::Collider* other) {
    if (IsVisibilitySphere(other)) {
        setStatus(false);
    }
}

} // namespace game
