/*
 * Connects a body component to the physics system that simulates it. Awake registers it, and both
 * OnDestroy and the destructor unregister it if system_ is still set. The calls that act on the
 * simulated body need system_ and body_ together and otherwise leave the simulation alone.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

ROTOR_REFLECT(Rigidbody) {
    ROTOR_FIELD(mass, "kg, greater than 0");
    ROTOR_FIELD(drag, "1/s: velocity scaled by 1 / (1 + drag * dt) each step");
    ROTOR_FIELD(angularDrag, "1/s: angular velocity scaled by 1 / (1 + angularDrag * dt) each step");
    ROTOR_FIELD(useGravity, "whether gravity accelerates the body");
    ROTOR_FIELD(isKinematic, "moved only by code, pushing dynamic bodies aside");
    ROTOR_FIELD(velocity, "world velocity of the centre of mass, m/s");
    ROTOR_FIELD(angularVelocity, "world angular velocity, rad/s");
    ROTOR_FIELD(centerOfMass, "centre of mass in own axes, m");
    ROTOR_METHOD(ResetCenterOfMass);
}

Rigidbody::~Rigidbody() {
    if (system_) {
        system_->RemoveRigidbody(this);
    }
}

void Rigidbody::Awake() {
    world().GetSystem<PhysicsSystem>().AddRigidbody(this);
}

void Rigidbody::OnDestroy() {
    if (system_) {
        system_->RemoveRigidbody(this);
    }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // With no system or no live body, as on an inactive object, the push is dropped, not kept for
    // later.
    if (system_ && body_) {
        system_->server().AddForce(body_, force, mode);
    }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    if (system_ && body_) {
        system_->server().AddRelativeForce(body_, force, mode);
    }
}

void Rigidbody::ResetCenterOfMass() {
    explicitCenter_ = false;
    if (system_ && body_) {
        system_->server().ResetCenterOfMass(body_);
        // Field and synced copy change together, so this read-back does not look like a centre set
        // by code.
        centerOfMass = synced_.centerOfMass = system_->server().GetCenterOfMass(body_);
        system_->CenterChanged(*this);
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // At position (1, 0, 0), turned half round y, a centre of (0.5, 0, 0) lands at (0.5, 0, 0).
    return transform().position() + transform().rotation() * centerOfMass;
}

} // namespace engine
