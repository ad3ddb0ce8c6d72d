#pragma once
// The scene's physics: one PhysicsServer per world. Each physics step it brings the simulation up to date
// with the scene (bodies of active Rigidbodies, the shapes of enabled colliders, poses and fields code
// changed), steps once, writes the poses and velocities of bodies back into their objects, and then sends the
// contact messages (see Physics.h). Rigidbodies are compared field by field, their poses watched; only those
// not resting (kinematic and never moved by code) or touched by code are read back after a step, so the
// city's few still building bodies cost a few field compares. Colliders are many (a city of buildings), so
// only those on the list of changed ones are read: enabled, moved or re-layered (the system watches their
// transforms) or refreshed.

#include "engine/core/System.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsServer.h"

#include <deque>
#include <memory>
#include <vector>

namespace engine {

class Object;
class Rigidbody;
class Transform;

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(World& world);
    // Detaches the components still registered.
    ~PhysicsSystem() override;

    // The simulation behind the scene (tests and tools look inside it).
    PhysicsServer& server() { return server_; }

    void OnFixedStep(World& world, float dt) override;

    // How many colliders the last sync read (a still scene reads none; tests and benchmarks look at it).
    int collidersReadLastSync() const { return readLastSync_; }

    // Physics::Raycast for this world: sees every move, switch and collider change made since the last step.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                 TriggerQuery triggers);

private:
    friend class Collider;
    friend class Rigidbody;

    // The system's watch on one object's transform: the object's registered colliders and bodies, each kind
    // in the object's component order, so a move reaches them without a look through its other components.
    struct Watch final : TransformWatcher {
        PhysicsSystem* system = nullptr;  // the system that keeps it
        Transform* transform = nullptr;   // the transform watched
        size_t index = 0;                 // place in watches_
        std::vector<Collider*> colliders; // registered colliders on the object
        std::vector<Rigidbody*> bodies;   // registered bodies on the object
        void OnObjectChanged(Transform& transform) override;
    };

    // Files what the watched object's move or switch changed.
    void Changed(const Watch& watch);
    // Watches the transform (if not yet) and lists its object's registered colliders and bodies again.
    void Enlist(Transform& transform);
    // Takes the component off its object's watch, and stops watching once nothing of this system is left.
    void Delist(Transform& transform, const Component* leaving);
    // Puts the collider on the list to read at the next sync.
    void MarkDirty(Collider& collider);

    void AddRigidbody(Rigidbody* body);
    void RemoveRigidbody(Rigidbody* body);
    // Files the body among those read back after every step (in the order they were registered).
    void Wake(Rigidbody& body);
    // Takes the body off that list; a resting body is then read back once more.
    void Rest(Rigidbody& body);
    // A resting body is read back once after the next step (code changed what the step resets).
    void Settle(Rigidbody& body);
    // The body's shapes or centre changed: its centre is read again after the next step.
    void CenterChanged(Rigidbody& body);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);

    // What the system keeps of one registered collider.
    struct ColliderSlot {
        Collider* collider = nullptr;
        Transform* transform = nullptr;
        BodyId staticBody; // own body of a static collider
        ShapeId shape;
        Pose staticPose;          // pose last sent for the static body
        Vec3 scale;               // scale the sizes took on when the placement was last worked out
        uint64_t seenVersion = 0; // transform version when the placement was last worked out
        bool placed = false;      // filed with a body (its shape may still have been refused)
        // The description last sent, kept only when the simulation does not hold it as sent (it refused it,
        // or tidied its rotation); otherwise the simulation's own copy is the one (a city holds many).
        std::unique_ptr<ShapeDesc> unheld;
    };

    // The body a collider belongs to: the nearest live Rigidbody on its object or above it.
    static Rigidbody* FindOwner(const Collider& collider);
    ColliderSlot& SlotOf(const Collider& collider) { return colliders_[collider.slot_]; }
    // Makes the simulation match the scene, short of stepping it.
    void Sync();
    // Brings what a query sees up to date: the bodies moved, switched on or off since the last sync and the
    // changed colliders. Other field changes wait for the step's sync.
    void SyncForQuery();
    // Files the body to be read by the next query (its transform changed or its object turned on or off).
    void Touch(Rigidbody& body);
    // Takes the body off that list.
    void Untouch(Rigidbody& body);
    // Reads the colliders on the list of changed ones.
    void SyncColliders();
    // Switches the body's backend on or off if its object told of that, and sends what code changed.
    void SyncBody(Rigidbody& body);
    // Creates or removes the backend body as the Rigidbody's object turns active or inactive.
    void SyncActivation(Rigidbody& body);
    // Drops the backend body; its colliders look for a body again at the next sync.
    void ReleaseBody(Rigidbody& body);
    // Sends the fields and the pose code changed.
    void PushBody(Rigidbody& body);
    // Finds the collider's body, and re-files its shape when that changed.
    void Attach(ColliderSlot& slot);
    // Takes the collider's shape (and static body) out of the simulation.
    void Detach(ColliderSlot& slot);
    // Sends the collider's description when it changed.
    void PushCollider(ColliderSlot& slot);
    // The description last sent for the collider.
    const ShapeDesc& Sent(const ColliderSlot& slot) const;
    // Notes what was just sent, keeping a copy only when the simulation holds something else.
    void Remember(ColliderSlot& slot, const ShapeDesc& sent);
    void PullBodies();
    void DeliverContacts();
    void DeliverTriggers();

    PhysicsServer server_;
    std::vector<Rigidbody*> bodies_;   // every awake Rigidbody, active or not
    std::vector<Rigidbody*> moving_;   // bodies read back after every step: not resting, by order_
    std::vector<Rigidbody*> settling_; // resting bodies to read back once after the next step
    std::vector<Rigidbody*> touched_;  // bodies moved or switched since the last sync, for queries
    uint64_t registered_ = 0;          // Rigidbodies registered so far
    // Every enabled collider on an active object (a city's worth: kept in blocks, never copied as it grows).
    std::deque<ColliderSlot> colliders_;
    std::vector<std::unique_ptr<Watch>> watches_; // one per watched transform
    std::vector<Collider*> dirty_;                // colliders to read at the next sync
    std::vector<Collider*> reading_;              // the list being read (kept for its storage)
    bool pulling_ = false; // poses written back from the simulation: not changes to send
    int readLastSync_ = 0;
    ShapeDesc scratch_; // the description being compared with the one sent
};

} // namespace engine
