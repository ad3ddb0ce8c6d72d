/*
 * Keeps one scene object flat below this one as its shadow. Start finds that object by name, sizes
 * it, gives it the material and, depending on the quality level, switches both it and this
 * component off. LateUpdate then casts a ray down and places the shadow from the hit, and
 * OnDisable hides it. Each step allows for a missing object or renderer, so without a ShadowObject
 * nothing is moved.
 */
#include "game/world/ShadowManager.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace game {

namespace {

constexpr float kShadowScale = 36.78188f; // the shadow object's size on every axis
constexpr float kLift = 0.1f;             // the ray starts and the shadow lies this far up, m
constexpr float kReach = 30;              // the ground must be within this below the helicopter, m

} // namespace

ROTOR_REFLECT(ShadowManager) {
    ROTOR_FIELD(shadowObject, "the scene's ShadowObject");
    ROTOR_FIELD(shadowMaterial, "the shadow's material");
    ROTOR_FIELD(pos, "shadow position, m");
    ROTOR_FIELD(rot, "shadow orientation, degrees");
    ROTOR_FIELD(startPosition, "rest position, m");
    ROTOR_FIELD(MaskForHeli, "layers that count as ground");
}

void ShadowManager::Start() {
    shadowObject = world().Find("ShadowObject");
    if (!shadowObject) {
        return;
    }
    shadowObject->transform().SetLocalScale(engine::Vec3::One() * kShadowScale);
    if (auto* r = shadowObject->GetComponent<engine::MeshRenderer>(); r && shadowMaterial) {
        r->SetSharedMaterial(shadowMaterial);
    }
    const std::string& quality = engine::QualitySettings::currentName();
    if (quality == "MobileHigh" || quality == "Desktop") {
        shadowObject->SetActive(false);
        SetEnabled(false);
    }
}

void ShadowManager::LateUpdate() {
    if (!shadowObject || !shadowObject->activeInHierarchy()) {
        return;
    }
    engine::Transform& own = transform();
    const engine::Vec3 at = own.position();
    rot = {90, own.eulerAngles().y, 0};
    auto* renderer = shadowObject->GetComponent<engine::MeshRenderer>();
    float height = at.y;
    // Starting 0.1 m up lets the ray find ground that is level with the object's origin. At y 50
    // it runs from 50.1 to 20.1, so ground at 21 puts the shadow at 21.1, just clear of the
    // surface.
    if (engine::Physics::Raycast(engine::Ray{at + engine::Vec3{0, kLift, 0}, engine::Vec3::Down()}, kReach,
                                 static_cast<uint32_t>(MaskForHeli), hit)) {
        height = hit.point.y + kLift;
        if (renderer) {
            renderer->SetEnabled(true);
        }
    } else if (renderer) {
        // Without ground the pose is still updated, at the object's own height, but unseen.
        renderer->SetEnabled(false);
    }
    pos = {at.x, height, at.z};
    shadowObject->transform().SetPositionAndRotation(pos, engine::Quat::Euler(rot));
}

void ShadowManager::OnDisable() {
    if (shadowObject) {
        if (auto* r = shadowObject->GetComponent<engine::MeshRenderer>()) {
            r->SetEnabled(false);
        }
    }
}

} // namespace game
