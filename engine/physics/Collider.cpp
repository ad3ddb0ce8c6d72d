/*
 * Ties colliders to the physics system and turns their fields into shape descriptions. Enabling
 * registers a collider, disabling or destroying it removes it, and Refresh only marks it for a
 * later read. DescribeGeometry then writes the sizes for the scale it is given, and MeshCollider
 * keeps its scaled triangles between reads.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

ROTOR_REFLECT_ABSTRACT(Collider) {
    ROTOR_FIELD(isTrigger, "reports overlaps instead of colliding");
    ROTOR_FIELD(center, "centre of the shape in own axes, m");
}

ROTOR_REFLECT(BoxCollider) {
    ROTOR_FIELD(size, "edge lengths along own x, y and z, m");
}

ROTOR_REFLECT(SphereCollider) {
    ROTOR_FIELD(radius, "m, scaled by the largest axis of the object's scale");
}

ROTOR_REFLECT(CapsuleCollider) {
    ROTOR_FIELD(radius, "m, scaled by the larger of the two other axes of the object's scale");
    ROTOR_FIELD(height, "tip to tip, m, scaled along direction");
    ROTOR_FIELD(direction, "axis the capsule lies along: 0 x, 1 y, 2 z");
}

ROTOR_REFLECT(MeshCollider) {
    ROTOR_FIELD(vertices, "positions in own axes, m");
    ROTOR_FIELD(triangles, "three vertex indices per triangle");
}

namespace {

// Mirrored objects have negative scale, but shape sizes must not be negative.
Vec3 Abs(const Vec3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

} // namespace

Collider::~Collider() {
    if (system_) {
        system_->RemoveCollider(this);
    }
}

void Collider::OnEnable() {
    world().GetSystem<PhysicsSystem>().AddCollider(this);
}

void Collider::OnDisable() {
    if (system_) {
        system_->RemoveCollider(this);
    }
}

// Does nothing while unregistered, since enabling reads the fields anyway.
void Collider::Refresh() {
    if (system_) {
        system_->MarkDirty(*this);
    }
}

void Collider::DescribeGeometry(const Vec3&, ShapeDesc& desc) {
    desc.halfExtents = Vec3();
}

void BoxCollider::DescribeGeometry(const Vec3& scale, ShapeDesc& desc) {
    desc.type = ShapeType::Box;
    // Size (2, 1, 4) at scale (1, -3, 1) gives half extents (1, 1.5, 2).
    desc.halfExtents = Abs(Vec3::Scale(size, scale)) * 0.5f;
}

void SphereCollider::DescribeGeometry(const Vec3& scale, ShapeDesc& desc) {
    Vec3 s = Abs(scale);
    desc.type = ShapeType::Sphere;
    // The shape stays a sphere under uneven scale: radius 0.5 at scale (1, 2, -3) becomes 1.5.
    desc.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
}

void CapsuleCollider::DescribeGeometry(const Vec3& scale, ShapeDesc& desc) {
    Vec3 s = Abs(scale);
    int axis = direction;
    desc.type = ShapeType::Capsule;
    desc.axis = axis;
    // Must come before the indexing below, because Vec3 treats any index other than 0 and 1 as z
    // and would hide the mistake.
    if (axis < 0 || axis > 2) {
        return; // the description reports the bad axis
    }
    // The modulo picks the two axes across the capsule. For direction 1, radius 0.5 and height 2,
    // scale (1, 3, 2) gives radius 1 and height 6.
    desc.radius = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    desc.height = std::abs(height) * s[axis];
}

void MeshCollider::OnEnable() {
    // Bumped before registering, so arrays edited while disabled are rebuilt at the next
    // description.
    ++revision_;
    Collider::OnEnable();
}

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    ++revision_;
    Refresh();
}

void MeshCollider::DescribeGeometry(const Vec3& scale, ShapeDesc& desc) {
    // Rebuilds only for a new revision or scale, so moving the object reuses the triangles.
    // Refresh alone does not bump the revision; after editing the arrays of an enabled collider,
    // go through SetMesh.
    if (!built_ || builtRevision_ != revision_ || builtScale_ != scale) {
        auto mesh = std::make_shared<TriangleMesh>();
        mesh->vertices.reserve(vertices.size());
        for (const Vec3& v : vertices) {
            mesh->vertices.push_back(Vec3::Scale(v, scale));
        }
        // Negative indices turn into ones past the vertices, which the simulation reports.
        mesh->indices.assign(triangles.begin(), triangles.end());
        // A fresh mesh replaces the old one instead of changing it, so holders of the earlier
        // pointer keep consistent data.
        built_ = std::move(mesh);
        builtRevision_ = revision_;
        builtScale_ = scale;
    }
    desc.type = ShapeType::Mesh;
    desc.mesh = built_;
}

} // namespace engine
