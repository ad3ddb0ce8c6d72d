#pragma once
// A rigid body on a scene object: the colliders on the object and on its children (down to the next body)
// make its shape. Each physics step the physics system sends the fields and any pose code gave the transform
// to the simulation, steps, then writes the pose and velocities back. Removing the component leaves the
// object and its colliders behind as static geometry.

#include "engine/core/Component.h"
#include "engine/physics/PhysicsServer.h"

#include <vector>

namespace engine {

class Collider;
class PhysicsSystem;

class Rigidbody : public Component {
    ROTOR_COMPONENT(Rigidbody, Component)
public:
    ~Rigidbody() override;

    float mass = 1;            // kg, above 0 and at most kMaxBodyMass (others are refused: 1 kg)
    float drag = 0;            // 1/s: each step the velocity is scaled by 1 / (1 + drag * dt)
    float angularDrag = 0.05f; // 1/s: each step the angular velocity is scaled by 1 / (1 + angularDrag * dt)
    bool useGravity = true;    // whether gravity accelerates the body
    bool isKinematic = false;  // moved only by code (through the transform), pushing dynamic bodies aside
    Vec3 velocity;             // world velocity of the centre of mass, m/s; current after every step
    Vec3 angularVelocity;      // world angular velocity, rad/s; current after every step
    Vec3 centerOfMass;         // in own axes, m; follows the colliders until code sets it

    // Adds a push along world axes for the next step (see ForceMode; forces in newtons).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Adds a push along the object's own axes as they are when the next step starts.
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Lets the centre of mass follow the colliders again.
    void ResetCenterOfMass();
    // The centre of mass in world space, m.
    Vec3 worldCenterOfMass() const;

private:
    friend class PhysicsSystem;

    void Awake();
    void OnDestroy();

    // The values last exchanged with the simulation, to tell what code changed since.
    struct Synced {
        float mass = 0;
        float drag = 0;
        float angularDrag = 0;
        bool useGravity = false;
        bool isKinematic = false;
        Vec3 velocity;
        Vec3 angularVelocity;
        Vec3 centerOfMass;
    };

    PhysicsSystem* system_ = nullptr; // set at Awake; cleared if the system goes first
    BodyId body_;                     // while the object is active
    uint64_t seenVersion_ = 0;        // transform version after the last exchange
    bool explicitCenter_ = false;     // code set centerOfMass
    // Kinematic and not moved by code since it became so: the simulation holds it still, with no velocity,
    // and nothing is read back after a step unless code changed something.
    bool resting_ = false;
    bool centerRead_ = false; // synced_.centerOfMass is the simulation's, read after the last shape change
    bool moved_ = false;      // the transform changed (not by a read-back) since the pose was last sent
    bool settling_ = false;   // resting, and waiting to be read back once after the next step
    bool touched_ = false;    // on the system's list of bodies a query reads before the next sync
    uint64_t order_ = 0;      // when it was registered: bodies are read back in this order
    Synced synced_;
    std::vector<Collider*> colliders_; // colliders that make up the body now
};

} // namespace engine
