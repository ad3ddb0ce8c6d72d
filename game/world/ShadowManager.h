#pragma once
// The helicopter's blob shadow: the scene object "ShadowObject", laid flat under the helicopter and turned
// with its heading, on the ground straight below within 30 m, hidden when there is no ground that close. On
// the quality levels "MobileHigh" and "Desktop" the renderer draws real shadows instead, so there the blob is
// switched off for the whole scene.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"

#include <memory>

namespace game {

class ShadowManager : public engine::Behaviour {
    ROTOR_COMPONENT(ShadowManager, engine::Behaviour)
public:
    engine::Ref<engine::Object> shadowObject;         // the scene's "ShadowObject"
    std::shared_ptr<engine::Material> shadowMaterial; // the shadow's material
    engine::Vec3 pos;                                 // shadow position of the last frame, m
    engine::Vec3 rot;                                 // shadow orientation of the last frame, degrees
    engine::Vec3 startPosition;                       // kept for the shadow's rest position, m
    engine::RaycastHit hit;                           // the last ground hit
    int MaskForHeli = -1;                             // layers that count as ground (bit n: layer n)

    void Start();
    void LateUpdate();
    // The shadow goes with its helicopter: hidden when the manager stops (the helicopter's teardown).
    void OnDisable();
};

} // namespace game
