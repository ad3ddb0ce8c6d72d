#pragma once
// A small helicopter for the sound, effects and damage tests: a body with one box collider on a child, the
// flight model with a boot time of one frame, a visual model, and a wreck of two parts with their own bodies,
// all floating free without gravity so that nothing moves unless a test moves it.

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/ChopperController.h"
#include "game/flight/ChopperHealth.h"
#include "game/flight/ExhaustGasses.h"

#include <string>

namespace testrig {

constexpr float kStep = 0.02f; // physics step and frame length, s

struct Helicopter {
    engine::Object* root = nullptr;
    engine::Rigidbody* body = nullptr;
    game::ChopperController* chopper = nullptr;
    game::ChopperHealth* health = nullptr;
    game::ExhaustGasses* exhaust = nullptr;
    engine::Object* model = nullptr;
    engine::Object* wreck = nullptr;
};

inline engine::Object* Child(engine::World& world, engine::Object& parent, const std::string& name,
                             engine::Vec3 position = {}) {
    engine::Object* o = world.CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(position);
    return o;
}

// Builds the helicopter at position. The wreck's parts sit apart so that their colliders do not touch.
inline Helicopter MakeHelicopter(engine::World& world, engine::Vec3 position) {
    Helicopter h;
    h.root = world.CreateObject("Heli");
    h.root->SetTag("Helicopter");
    h.root->transform().SetPosition(position);
    h.body = h.root->AddComponent<engine::Rigidbody>();
    h.body->mass = 1000;
    h.body->useGravity = false;
    h.body->drag = 0;
    h.body->angularDrag = 0;
    // Like the aircraft templates, the root is at the bottom of the helicopter, below every collider.
    auto* hull = Child(world, *h.root, "Hull")->AddComponent<engine::BoxCollider>();
    hull->center = {0, 1, 0};
    hull->size = {2, 1, 4};
    h.model = Child(world, *h.root, "model");
    h.wreck = Child(world, *h.root, "crashed");
    for (float x : {-3.0f, 3.0f}) {
        engine::Object* part = Child(world, *h.wreck, "Part", {x, 0, 0});
        part->AddComponent<engine::BoxCollider>();
        auto* partBody = part->AddComponent<engine::Rigidbody>();
        partBody->useGravity = false;
    }
    h.wreck->SetActive(false);
    h.chopper = h.root->AddComponent<game::ChopperController>();
    h.chopper->engineBootTime = 0;
    h.health = h.root->AddComponent<game::ChopperHealth>();
    h.health->model = h.model;
    h.health->crashed = h.wreck;
    h.exhaust = h.root->AddComponent<game::ExhaustGasses>();
    return h;
}

inline void Frames(engine::World& world, int n) {
    for (int i = 0; i < n; ++i) {
        world.Frame(kStep);
    }
}

} // namespace testrig
