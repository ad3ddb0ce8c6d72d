#include "game/flight/ChopperHealth.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Event.h"
#include "game/flight/ChopperController.h"
#include "game/flight/ChopperEvents.h"
#include "game/flight/ExhaustGasses.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// Contacts faster than this destroy the helicopter, m/s.
constexpr float kDestroyingSpeed = 20;
// Part of the other object's name that means water (case matters).
constexpr const char* kWater = "Water";
// Time from the destruction to the end of the flight, s.
constexpr float kWreckShownFor = 4.5f;
// The city's bounds: first check after this long, then every kBoundsPeriod, s.
constexpr float kBoundsFirstCheck = 200;
constexpr float kBoundsPeriod = 1;
// Half width of the city along x and z, and its ceiling, m. There is no floor.
constexpr float kCityHalfWidth = 12000;
constexpr float kCityCeiling = 10000;
// Wreck part mass: kPartMass - kPartMassPerSpeed x impact speed, at least kLightestPart (kg, kg per m/s).
constexpr float kPartMass = 120;
constexpr float kPartMassPerSpeed = 2;
constexpr float kLightestPart = 10;

} // namespace

ROTOR_REFLECT(ChopperHealth) {
    ROTOR_FIELD(model, "the intact visual model");
    ROTOR_FIELD(crashed, "the wreck, an inactive child of loose parts");
    ROTOR_FIELD(detonationPrefab, "template of the explosion");
    ROTOR_FIELD(isDestroying, "a destroying contact was seen");
    ROTOR_FIELD(shadowObject, "the scene's ShadowObject");
    ROTOR_FIELD(chopperDestroied, "destruction has run");
    ROTOR_FIELD(relativeMagnitude, "relative speed of the latest contact, m/s");
    ROTOR_METHOD(DestroyChopper);
    ROTOR_METHOD(backToMenu);
    ROTOR_METHOD(CheckLimitCity);
    ROTOR_METHOD(OnCollisionEnter);
}

void ChopperHealth::Start() {
    shadowObject = world().Find("ShadowObject");
    InvokeRepeating("CheckLimitCity", kBoundsFirstCheck, kBoundsPeriod);
}

void ChopperHealth::OnCollisionEnter(const engine::Collision& collision) {
    relativeMagnitude = collision.relativeVelocity.Length();
    const bool water = collision.gameObject && collision.gameObject->name().find(kWater) != std::string::npos;
    if (relativeMagnitude > kDestroyingSpeed || water) {
        isDestroying = true;
        DestroyChopper();
    } else if (!isDestroying) {
        Event<ChopperGentleContact>::Raise(world(), {*this});
    }
}

void ChopperHealth::DestroyChopper() {
    if (chopperDestroied) {
        return;
    }
    chopperDestroied = true;

    if (Event<ChopperCrashed>::Raise(world(), {*this}) == 0) {
        engine::Log::Warning("ChopperHealth on \"" + name() +
                             "\": no camera switcher, so the crash keeps the current view");
    }

    if (auto* chopper = GetComponent<ChopperController>()) {
        chopper->engineRunning = false;
        chopper->destroySounds();
        chopper->SetEnabled(false);
    }
    if (auto* exhaust = GetComponent<ExhaustGasses>()) {
        exhaust->SetEnabled(false);
    }

    // The wreck carries on with the helicopter's motion instead of starting from rest in mid-air.
    engine::Vec3 velocity;
    engine::Vec3 spin;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        velocity = body->velocity;
        spin = body->angularVelocity;
        world().Destroy(body);
    }

    if (!model || !crashed) {
        engine::Log::Error("ChopperHealth on \"" + name() + "\": " + (model ? "crashed" : "model") +
                           " is not set, so no wreck is shown");
    } else {
        engine::Transform* airframe = model->transform().parent();
        crashed->transform().SetParent(nullptr, true);
        if (airframe) {
            std::vector<engine::Collider*> colliders;
            airframe->gameObject().GetComponentsInChildren(colliders, true);
            for (engine::Collider* c : colliders) {
                c->SetEnabled(false);
            }
        }
        world().Destroy(model.Get());
        crashed->SetActive(true);
        const float mass = std::max(kLightestPart, kPartMass - kPartMassPerSpeed * relativeMagnitude);
        std::vector<engine::Rigidbody*> parts;
        crashed->GetComponentsInChildren(parts, true);
        for (engine::Rigidbody* part : parts) {
            part->mass = mass;
            part->velocity = velocity;
            part->angularVelocity = spin;
        }
    }

    if (detonationPrefab) {
        world().Instantiate(*detonationPrefab, transform().position(), transform().rotation());
    }
    if (shadowObject) {
        shadowObject->transform().SetLocalScale(engine::Vec3::Zero());
    }
    Invoke("backToMenu", kWreckShownFor);
}

void ChopperHealth::backToMenu() {
    if (crashed) {
        world().Destroy(crashed.Get());
    }
    if (Event<ChopperBackToMenu>::Raise(world(), {*this}) == 0) {
        engine::Log::Error("ChopperHealth on \"" + name() +
                           "\": no MissionCreator in the scene to end the flight");
    }
}

void ChopperHealth::CheckLimitCity() {
    const engine::Vec3 p = transform().position();
    if (p.x >= kCityHalfWidth || p.x <= -kCityHalfWidth || p.y >= kCityCeiling || p.z >= kCityHalfWidth ||
        p.z <= -kCityHalfWidth) {
        DestroyChopper();
    }
}

void ChopperHealth::OnDestroy() {
    // Once detached the wreck no longer goes with the helicopter: the pause menu's way back would leave it.
    if (chopperDestroied && crashed) {
        world().Destroy(crashed.Get());
    }
}

} // namespace game
