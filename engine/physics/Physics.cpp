/*
 * Forwards static calls to the physics system of the current world, which is looked up anew on
 * each call, so no pointer outlives a world switch. Without a world each call logs an error and
 * falls back to a neutral result or does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

PhysicsSystem* CurrentSystem(const char* operation) {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error(std::string("physics: ") + operation + ": there is no world");
        return nullptr;
    }
    return &world->GetSystem<PhysicsSystem>();
}

} // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      TriggerQuery triggers) {
    PhysicsSystem* system = CurrentSystem("Raycast");
    // Without a system the short circuit leaves hit untouched.
    return system && system->Raycast(ray, maxDistance, layerMask, hit, triggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsSystem* system = CurrentSystem("IgnoreLayerCollision")) {
        // The server stores whether layers collide, so the flag is inverted here and again when
        // read back.
        system->server().SetLayerCollision(a, b, !ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsSystem* system = CurrentSystem("GetIgnoreLayerCollision");
    return system && !system->server().GetLayerCollision(a, b);
}

Vec3 Physics::gravity() {
    PhysicsSystem* system = CurrentSystem("gravity");
    // Without a world this is zero, not the default gravity.
    return system ? system->server().GetGravity() : Vec3();
}

void Physics::SetGravity(const Vec3& gravity) {
    if (PhysicsSystem* system = CurrentSystem("SetGravity")) {
        system->server().SetGravity(gravity);
    }
}

} // namespace engine
