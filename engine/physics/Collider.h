#pragma once
// Collision shapes on scene objects. A collider belongs to the nearest Rigidbody on its object or above it
// and moves with that body; with none above it is static geometry, which code may still move through its
// transform. Sizes are in the object's own axes and grow with its scale. The object's layer is the collider's
// layer. The physics system reads a collider when it is enabled, when its object moves or changes layer, and
// when its fields are set by name (data files, scripts); code that changes the fields of an enabled collider
// calls Refresh, and the change takes effect at the next physics step or ray cast. Nothing is re-read for
// colliders that do not change, so a city of still buildings costs nothing per step.

#include "engine/core/Component.h"
#include "engine/physics/PhysicsServer.h"

#include <memory>
#include <vector>

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Behaviour {
    ROTOR_COMPONENT(Collider, Behaviour)
public:
    ~Collider() override;

    bool isTrigger = false; // reports overlaps (OnTriggerEnter/Exit) instead of colliding
    Vec3 center;            // centre of the shape in own axes, m (scaled with the object)

    // The body this collider is part of; null while it is static or not enabled.
    Rigidbody* attachedRigidbody() const { return owner_; }
    // Has the fields read again at the next physics step or ray cast.
    void Refresh();
    void OnFieldsChanged() override { Refresh(); }

protected:
    friend class PhysicsSystem;

    void OnEnable();
    void OnDisable();

    // Sets the geometry fields of desc for sizes multiplied by scale (each axis of the object's own axes). A
    // bare Collider has no size, which the simulation refuses with an error line.
    virtual void DescribeGeometry(const Vec3& scale, ShapeDesc& desc);

private:
    PhysicsSystem* system_ = nullptr; // while registered; cleared if the system goes first
    Rigidbody* owner_ = nullptr;      // the body the shape is on; null for a static collider
    uint32_t slot_ = 0;               // entry in the system's table while registered
    bool dirty_ = false;              // waiting in the system's list of colliders to read again
};

// A box of size (full edge lengths) around center.
class BoxCollider : public Collider {
    ROTOR_COMPONENT(BoxCollider, Collider)
public:
    Vec3 size = Vec3::One(); // edge lengths along own x, y and z, m

protected:
    void DescribeGeometry(const Vec3& scale, ShapeDesc& desc) override;
};

// A sphere of radius around center.
class SphereCollider : public Collider {
    ROTOR_COMPONENT(SphereCollider, Collider)
public:
    float radius = 0.5f; // m, scaled by the largest axis of the object's scale

protected:
    void DescribeGeometry(const Vec3& scale, ShapeDesc& desc) override;
};

// A capsule of radius and total length height along one of the object's axes.
class CapsuleCollider : public Collider {
    ROTOR_COMPONENT(CapsuleCollider, Collider)
public:
    float radius = 0.5f; // m, scaled by the larger of the two other axes of the object's scale
    float height = 2;    // tip to tip, m, scaled along direction
    int direction = 1;   // axis the capsule lies along: 0 x, 1 y, 2 z

protected:
    void DescribeGeometry(const Vec3& scale, ShapeDesc& desc) override;
};

// A triangle mesh. It only collides as static geometry or on a kinematic body (on a dynamic body it is left
// out with an error line). The arrays are read when the collider is enabled; SetMesh replaces them at run
// time.
class MeshCollider : public Collider {
    ROTOR_COMPONENT(MeshCollider, Collider)
public:
    std::vector<Vec3> vertices; // positions in own axes, m
    std::vector<int> triangles; // three vertex indices per triangle

    // Replaces the triangles; takes effect at the next physics step or ray cast.
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles);

protected:
    void DescribeGeometry(const Vec3& scale, ShapeDesc& desc) override;

private:
    void OnEnable();

    uint64_t revision_ = 0;                     // bumped whenever the arrays are to be read again
    uint64_t builtRevision_ = 0;                // revision the built mesh came from
    Vec3 builtScale_;                           // scale the built mesh was made with
    std::shared_ptr<const TriangleMesh> built_; // the scaled triangles handed to the simulation
};

} // namespace engine
