#pragma once
// Scene physics for game code: ray casts, layer collisions and gravity of the current world, and what the
// contact messages carry. Contacts reach components by name:
//   void OnCollisionEnter(const Collision&), void OnCollisionExit(const Collision&) on the objects of both
//   bodies (and, on each side, on the object of the collider that touched deepest, when that is another
//   object); one pair of messages per pair of bodies, however many of their colliders touch; void
//   OnTriggerEnter(Collider*), void OnTriggerExit(Collider*) on the objects of the trigger and of the other
//   collider (and of their bodies), the argument being the collider on the other side.
// A message is not sent when either side was destroyed before it could be told.

#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsServer.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class Object;
class Rigidbody;
class Transform;

// Layer of objects that rays pass through unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
// Every layer but kIgnoreRaycastLayer.
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// What a ray met first.
struct RaycastHit {
    Vec3 point;                     // world position of the hit, m
    Vec3 normal;                    // world unit surface normal at the hit
    float distance = 0;             // from the ray's origin, m
    Collider* collider = nullptr;   // collider hit
    Rigidbody* rigidbody = nullptr; // body the collider belongs to; null for static colliders
    Transform* transform = nullptr; // the body's transform, or the collider's for static colliders
};

// One point where two colliders touch, seen from the object receiving the message.
struct ContactPoint {
    Vec3 point;                        // world position, m
    Vec3 normal;                       // world unit normal pointing from the other collider towards this one
    float separation = 0;              // distance between the surfaces, m, negative when they overlap
    Collider* thisCollider = nullptr;  // the receiver's collider at this point
    Collider* otherCollider = nullptr; // the other side's collider at this point
};

// The argument of OnCollisionEnter and OnCollisionExit, seen from the receiving object.
struct Collision {
    Object* gameObject = nullptr;       // the other object: its body's object, or the static collider's
    Collider* collider = nullptr;       // the other side's collider where they touch deepest
    Rigidbody* rigidbody = nullptr;     // the other body; null when it is static
    Transform* transform = nullptr;     // the other object's transform
    Vec3 relativeVelocity;              // other's velocity minus own, m/s (at impact for Enter)
    std::vector<ContactPoint> contacts; // deepest first; empty for Exit
};

class Physics {
public:
    // First collider along the ray within maxDistance metres (INFINITY for no limit) on a layer in layerMask;
    // triggers are skipped unless asked for. False, with an error line, when there is no world.
    static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                        TriggerQuery triggers = TriggerQuery::Ignore);
    // The same with no length limit and the default layers.
    static bool Raycast(const Ray& ray, RaycastHit& hit) {
        return Raycast(ray, INFINITY, kDefaultRaycastLayers, hit);
    }

    // Stops (or restores) collisions and trigger reports between two layers, 0 to 31.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // World gravity, m/s^2; (0, -9.81, 0) unless changed.
    static Vec3 gravity();
    static void SetGravity(const Vec3& gravity);
};

} // namespace engine
