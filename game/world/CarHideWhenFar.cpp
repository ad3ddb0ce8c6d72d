/*
 * Switches a vehicle's renderers and colliders on or off by its distance from the helicopter. Two
 * repeating calls take turns: findHeli runs until the helicopter is found, then calculateDistance
 * takes over, and goes back to searching if the helicopter disappears.
 */
#include "game/world/CarHideWhenFar.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace game {

namespace {

constexpr float kSearchPeriod = 1.2f; // s between looks for the helicopter
constexpr float kCheckPeriod = 2;     // s between distance checks

} // namespace

ROTOR_REFLECT(CarHideWhenFar) {
    ROTOR_FIELD(aircraft, "the helicopter, once found");
    ROTOR_FIELD(meshs, "the vehicle's mesh renderers");
    ROTOR_FIELD(colliders, "the vehicle's colliders");
    ROTOR_FIELD(maxDistance, "visible while nearer than this, m");
    ROTOR_FIELD(checkPhase, "first call delayed by this fraction of its period");
    ROTOR_METHOD(findHeli);
    ROTOR_METHOD(calculateDistance);
}

// The parts are collected once, so any added to the vehicle later are not switched.
void CarHideWhenFar::Start() {
    std::vector<engine::MeshRenderer*> found;
    gameObject().GetComponentsInChildren(found);
    meshs.assign(found.begin(), found.end());
    std::vector<engine::Collider*> shapes;
    gameObject().GetComponentsInChildren(shapes);
    colliders.assign(shapes.begin(), shapes.end());
    StartSearch();
}

void CarHideWhenFar::StartSearch() {
    const float phase = std::clamp(checkPhase, 0.0f, 1.0f);
    // The phase spreads the work of many vehicles over time: at 0.5 the first search comes after
    // 1.8 s, then one every 1.2 s.
    InvokeRepeating("findHeli", kSearchPeriod * (1 + phase), kSearchPeriod);
}

void CarHideWhenFar::findHeli() {
    aircraft = world().FindWithTag("Helicopter");
    if (aircraft) {
        CancelInvoke("findHeli");
        const float phase = std::clamp(checkPhase, 0.0f, 1.0f);
        InvokeRepeating("calculateDistance", kCheckPeriod * (1 + phase), kCheckPeriod);
    }
}

void CarHideWhenFar::calculateDistance() {
    // While the search runs again, the parts keep the state of the last check.
    if (!aircraft) {
        CancelInvoke("calculateDistance");
        StartSearch();
        return;
    }
    const engine::Vec3 a = aircraft->transform().position();
    const engine::Vec3 own = transform().position();
    // Height is left out, so a helicopter high above the vehicle still counts as near.
    const float d = engine::Vec2::Distance({a.x, a.z}, {own.x, own.z});
    const bool show = d < maxDistance;
    for (const auto& m : meshs) {
        if (m) {
            m->SetEnabled(show);
        }
    }
    for (const auto& c : colliders) {
        if (c) {
            c->SetEnabled(show);
        }
    }
}

} // namespace game
