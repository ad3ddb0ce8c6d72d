// PhysicsServer on Bullet: shapes, checked and turned into Bullet geometry, and the backend body rebuilt from
// a body's shapes and description (centre of mass, inertia, motion flags, triggers).

#include "engine/physics/PhysicsServerImpl.h"

#include <algorithm>
#include <limits>

namespace engine {

using namespace bullet;

namespace {

// Inertia of a body without solid shapes, as a solid sphere of 0.5 m radius: 2/5 m r^2, per kg.
constexpr float kBareInertiaPerKg = 0.1f;

// Most children of a compound whose tree is built bottom-up in one group (see Rebuild).
constexpr int kTreeGroup = 32;

} // namespace

namespace {

// Volumes serve as weights: Inertia shares out the mass by them and VolumeCenter averages
// positions with them. Only ratios between the shapes of one body matter.
float VolumeOf(const ShapeDesc& d) {
    constexpr float kSphere = 4.0f / 3.0f * kPi;
    switch (d.type) {
    case ShapeType::Box:
        return 8.0f * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
    case ShapeType::Sphere:
        return kSphere * d.radius * d.radius * d.radius;
    case ShapeType::Capsule:
        // The height includes both caps, so the cylinder between them is height - 2 * radius long.
        // Radius 0.5 and height 2 give a cylinder of 1 (0.785) plus one whole sphere (0.524). A
        // height below 2 * radius counts as a plain sphere.
        return kPi * d.radius * d.radius * std::max(0.0f, d.height - 2.0f * d.radius) +
               kSphere * d.radius * d.radius * d.radius;
    case ShapeType::Mesh:
        // A mesh weighs nothing, so next to a box on a static or kinematic body it does not pull
        // the computed centre away from the box.
        return 0.0f;
    }
    return 0.0f;
}

// What is wrong with a shape description, or empty when it can be used.
std::string ShapeProblem(const ShapeDesc& d) {
    // The layer is later used as a shift count and as an index into layerRows, so it has to be in
    // range before anything is stored.
    if (d.layer < 0 || d.layer >= kLayerCount) {
        return "layer " + std::to_string(d.layer) + " is outside 0..31";
    }
    // CleanPose works on a copy here because the description is const; AddShape and UpdateShape
    // run it again on the pose they store.
    Pose pose = d.localPose;
    if (!CleanPose(pose)) {
        return "local pose is not finite or its rotation is zero";
    }
    switch (d.type) {
    case ShapeType::Box:
        if (!IsFinite(d.halfExtents) || !(d.halfExtents.x > 0) || !(d.halfExtents.y > 0) ||
            !(d.halfExtents.z > 0)) {
            return "box half extents must be positive";
        }
        return {};
    case ShapeType::Sphere:
        return IsFinite(d.radius) && d.radius > 0 ? std::string() : "sphere radius must be positive";
    case ShapeType::Capsule:
        // The height may be short or even negative, since VolumeOf and MakeGeometry clamp the
        // cylinder length at zero.
        if (!IsFinite(d.radius) || !(d.radius > 0) || !IsFinite(d.height)) {
            return "capsule radius must be positive and its height finite";
        }
        if (d.axis < 0 || d.axis > 2) {
            return "capsule axis " + std::to_string(d.axis) + " is not 0, 1 or 2";
        }
        return {};
    case ShapeType::Mesh: {
        if (!d.mesh || d.mesh->indices.empty() || d.mesh->indices.size() % 3 != 0) {
            return "mesh needs a whole number of triangles (three indices each)";
        }
        size_t count = d.mesh->vertices.size();
        // Bullet takes the vertex count and the indices as int. With this limit and the index
        // check below, each index survives the conversion in MakeGeometry.
        if (count > static_cast<size_t>(std::numeric_limits<int>::max())) {
            return "mesh has too many vertices";
        }
        for (uint32_t index : d.mesh->indices) {
            // Bullet follows indices without checking them, so one past the end would read foreign
            // memory. A mesh without vertices fails here too, as even index 0 is not below a count
            // of 0.
            if (index >= count) {
                return "mesh index " + std::to_string(index) + " is past its " + std::to_string(count) +
                       " vertices";
            }
        }
        for (const Vec3& v : d.mesh->vertices) {
            if (!IsFinite(v)) {
                return "mesh has a vertex that is not finite";
            }
        }
        return {};
    }
    }
    return "unknown shape type";
}

// Expects a description that ShapeProblem has accepted: an unknown type would leave the shape
// null, and callers use it at once. The geometry is built around its own origin; the local pose is
// applied later, by the compound child or the trigger's transform.
Geometry MakeGeometry(const ShapeDesc& d) {
    Geometry g;
    switch (d.type) {
    case ShapeType::Box:
        g.shape = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        break;
    case ShapeType::Sphere:
        g.shape = std::make_unique<btSphereShape>(d.radius);
        break;
    case ShapeType::Capsule: {
        // Bullet measures a capsule between the centres of its caps, not from tip to tip: radius
        // 0.5 and height 2 become a middle of 1.
        float middle = std::max(0.0f, d.height - 2.0f * d.radius);
        if (d.axis == 0) {
            g.shape = std::make_unique<btCapsuleShapeX>(d.radius, middle);
        } else if (d.axis == 2) {
            g.shape = std::make_unique<btCapsuleShapeZ>(d.radius, middle);
        } else {
            g.shape = std::make_unique<btCapsuleShape>(d.radius, middle);
        }
        break;
    }
    case ShapeType::Mesh: {
        // Bullet's triangle array keeps pointers into these vectors instead of copying them, so
        // the geometry owns them together with the shape. They must be filled before their
        // addresses are taken and not resized afterwards.
        auto& m = *(g.mesh = std::make_unique<MeshArrays>());
        m.vertices.reserve(d.mesh->vertices.size() * 3);
        for (const Vec3& v : d.mesh->vertices) {
            m.vertices.insert(m.vertices.end(), {v.x, v.y, v.z});
        }
        m.indices.assign(d.mesh->indices.begin(), d.mesh->indices.end());
        m.triangles = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(m.indices.size() / 3), m.indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(d.mesh->vertices.size()), m.vertices.data(),
            static_cast<int>(3 * sizeof(float)));
        g.shape = std::make_unique<btBvhTriangleMeshShape>(m.triangles.get(), true);
        break;
    }
    }
    return g;
}

// The comparison is exact on purpose of use: a tiny offset merely makes Rebuild wrap the shape in
// a compound, which is slower but places it correctly.
bool IsIdentity(const btTransform& t) {
    return t.getOrigin() == btVector3(0, 0, 0) && t.getRotation() == btQuaternion::getIdentity();
}

} // namespace

namespace bullet {

// Weighted mean of the shape positions: volume 8 at x = 0 and volume 4 at x = 3 give x = 12 / 12 =
// 1. Without any volume, as with meshes alone, the centre falls back to the body's origin.
Vec3 VolumeCenter(const std::vector<Shape*>& solids) {
    Vec3 sum;
    float total = 0;
    for (const Shape* s : solids) {
        sum += s->desc.localPose.position * s->volume;
        total += s->volume;
    }
    return total > 0 ? sum / total : Vec3();
}

} // namespace bullet

// The flag keeps a body from being queued twice before the next Flush. The queue holds ids, not
// pointers, because a body may be gone by then.
void PhysicsServer::Impl::MarkDirty(Body& b) {
    if (!b.dirty) {
        b.dirty = true;
        dirtyBodies.push_back(b.id);
    }
}

void PhysicsServer::Impl::RemoveTrigger(Shape& s) {
    if (!s.triggerObject) {
        return;
    }
    // The world holds a raw pointer to the object, so it has to be taken out before the reset
    // destroys it.
    world.Leaving(&s.triggerObject->object);
    world.removeCollisionObject(&s.triggerObject->object);
    s.triggerObject.reset();
    // A shape is in triggers exactly while it has a triggerObject, since AddTrigger sets both; the
    // search therefore finds it, and erase never gets the end iterator.
    triggers.erase(std::find(triggers.begin(), triggers.end(), &s));
}

void PhysicsServer::Impl::RemoveFromWorld(Body& b) {
    for (Shape* s : b.shapes) {
        RemoveTrigger(*s);
    }
    // Rebuild leaves a body without solids out of the world unless it is dynamic, so there may be
    // nothing to remove.
    if (b.inWorld) {
        world.Leaving(&b.rigidBody);
        world.removeRigidBody(&b.rigidBody);
        b.inWorld = false;
    }
    world.Loosen(&b.rigidBody, false);
}

// Gives the trigger a collision object of its own, apart from the rigid body and its compound. The
// shape must not have one already; Rebuild ensures that by calling RemoveFromWorld first.
void PhysicsServer::Impl::AddTrigger(Shape& s) {
    const Body& b = *s.body;
    auto trigger = std::make_unique<TriggerObject>();
    trigger->collidable.body = s.body;
    trigger->collidable.trigger = &s;
    trigger->collidable.key = {true, s.id.generation, s.id.index};
    btCollisionObject* object = &trigger->object;
    object->setCollisionShape(s.geometry.shape.get());
    object->setUserPointer(&trigger->collidable);
    // Without contact response overlaps are still detected, but nothing is pushed.
    object->setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
        (Moves(b) ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    // The local pose applies directly to the body's frame. The shift to the centre of mass is
    // needed only for shapes inside the rigid body.
    object->setWorldTransform(Frame(b) * ToBt(s.desc.localPose));
    // The group is a single bit, layer 3 giving 8, and the mask is that layer's row of layers it
    // may meet.
    uint32_t group = 1u << s.desc.layer;
    world.addCollisionObject(object, static_cast<int>(group), static_cast<int>(layerRows[s.desc.layer]));
    object->forceActivationState(Moves(b) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.Filed(object, Moves(b));
    s.triggerObject = std::move(trigger);
    triggers.push_back(&s);
}

// The shapes that collide: enabled, not triggers, and no meshes on dynamic bodies (reported when asked).
std::vector<Shape*> PhysicsServer::Impl::Solids(const Body& b, bool report) {
    std::vector<Shape*> solids;
    for (Shape* s : b.shapes) {
        if (!s->desc.enabled || s->desc.isTrigger) {
            continue;
        }
        // Bullet's triangle mesh shape is meant for bodies not driven by forces and offers no
        // usable inertia. The shape stays in b.shapes, so a rebuild after the body stops being
        // dynamic takes it in.
        if (s->desc.type == ShapeType::Mesh && b.desc.type == BodyType::Dynamic) {
            if (report) {
                ReportError("body " + IdText(KeyOf(b.id)) + ": mesh shape " + IdText(KeyOf(s->id)) +
                            " is left out, meshes only work on static and kinematic bodies");
            }
            continue;
        }
        solids.push_back(s);
    }
    return solids;
}

// Diagonal inertia about the centre of mass: the mass is spread over the solids by volume, each solid
// adds its own inertia turned into the body's axes plus the parallel-axis term (products of inertia are
// dropped).
btVector3 PhysicsServer::Impl::Inertia(const Body& b) const {
    // Reads b.solids and b.appliedCenter, so both must be up to date before ApplyMass runs;
    // Rebuild sets them in that order.
    float mass = b.desc.mass;
    float total = 0;
    for (const Shape* s : b.solids) {
        total += s->volume;
    }
    if (total <= 0) {
        return btVector3(1, 1, 1) * (kBareInertiaPerKg * mass);
    }
    // Bullet's default constructor leaves the matrix uninitialised, so the sum has to be zeroed by
    // hand.
    btMatrix3x3 sum;
    sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Shape* s : b.solids) {
        float m = mass * s->volume / total;
        btVector3 own;
        s->geometry.shape->calculateLocalInertia(m, own);
        btMatrix3x3 turn(ToBt(s->desc.localPose.rotation));
        // R * diag(own) * R^T: scaled multiplies the columns of the rotation by the shape's own
        // inertia, and the transpose brings the result into the body's axes.
        sum += turn.scaled(own) * turn.transpose();
        btVector3 d = ToBt(s->desc.localPose.position - b.appliedCenter);
        btScalar dd = d.dot(d);
        // The parallel-axis term m * (|d|^2 * I - d * d^T). A solid of 3 kg at d = (2, 0, 0) adds
        // 0 about x and 12 about y and z.
        sum += btMatrix3x3(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                           dd - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                           dd - d.z() * d.z()) *
               m;
    }
    // Bullet reads a zero inertia as an infinite one and would lock rotation about that axis,
    // hence the small floor.
    constexpr btScalar kMin = 1e-6f;
    return {std::max(sum[0][0], kMin), std::max(sum[1][1], kMin), std::max(sum[2][2], kMin)};
}

// Mass, inertia, motion flags and gravity of the backend body from the description.
void PhysicsServer::Impl::ApplyMass(Body& b) {
    btRigidBody& rb = b.rigidBody;
    bool dynamic = b.desc.type == BodyType::Dynamic;
    if (dynamic) {
        rb.setMassProps(b.desc.mass, Inertia(b));
    } else {
        // Zero mass makes the body immovable to Bullet's solver. The velocities are cleared so
        // that a body that was dynamic keeps no old motion.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    int motion = dynamic    ? 0
                 : Moves(b) ? btCollisionObject::CF_KINEMATIC_OBJECT
                            : btCollisionObject::CF_STATIC_OBJECT;
    // Has to follow setMassProps, which itself sets or clears the static flag depending on the
    // mass; in the other order a kinematic body would end up marked static as well.
    rb.setCollisionFlags(motion | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    bool gravity = dynamic && b.desc.useGravity;
    // Adding a body to the world gives it the world's gravity unless this flag is set, which would
    // undo the zero gravity set below.
    rb.setFlags(gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // Bullet stores gravity as a force, computed from the current mass, so the mass must be set
    // first.
    rb.setGravity(gravity ? world.getGravity() : btVector3(0, 0, 0));
    rb.updateInertiaTensor();
}

// Rebuilds the backend body from its shapes and description, keeping the body's frame where it is.
void PhysicsServer::Impl::Rebuild(Body& b) {
    // Frame and centre of mass differ by appliedCenter, so the frame is read before that centre is
    // replaced below.
    btTransform frame = Frame(b);
    // The body leaves the world before its shape changes, so that no cached pairs or contacts
    // outlive the old shape.
    RemoveFromWorld(b);
    b.dirty = false;

    b.solids = Solids(b, true);
    b.appliedCenter = b.hasExplicitCenter ? b.explicitCenter : VolumeCenter(b.solids);

    b.compound.reset();
    btCollisionShape* collision = &placeholder;
    // Bullet puts the centre of mass at the origin of the collision shape, so each shape is
    // shifted back by the centre. With the centre at (0, 1, 0), an unrotated shape at (0, 1, 0)
    // lands on identity and can be used directly, without a compound.
    btTransform toCenter = Translation(b.appliedCenter).inverse();
    if (b.solids.size() == 1 && IsIdentity(toCenter * ToBt(b.solids[0]->desc.localPose))) {
        collision = b.solids[0]->geometry.shape.get();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (Shape* s : b.solids) {
            b.compound->addChildShape(toCenter * ToBt(s->desc.localPose), s->geometry.shape.get());
        }
        // Children added one by one leave a tree of loose, overlapping boxes; built again from the top it
        // finds what a mover or a ray reaches in a few steps even over thousands of buildings. Groups of at
        // most kTreeGroup children are paired bottom-up, which costs the square of the group's size: Bullet's
        // own 128 takes a city of 27,000 buildings 175 ms to build, 32 takes 16 ms for as quick a tree.
        b.compound->getDynamicAabbTree()->optimizeTopDown(kTreeGroup);
        collision = b.compound.get();
    }
    b.rigidBody.setCollisionShape(collision);
    ApplyMass(b);
    // Puts the centre of mass where the frame now wants it: an unrotated frame at x = 10 with
    // centre (0, 1, 0) gives (10, 1, 0).
    b.rigidBody.setCenterOfMassTransform(frame * Translation(b.appliedCenter));

    if (b.solids.empty() && b.desc.type != BodyType::Dynamic) {
        // Nothing of it collides or stops a ray (a vehicle whose colliders are off while it is far away):
        // it stays out of the broadphase, its triggers aside.
        world.Loosen(&b.rigidBody, Moves(b));
    } else {
        uint32_t group = LayerBits(b.solids);
        world.addRigidBody(&b.rigidBody, static_cast<int>(group),
                           static_cast<int>(CollideMask(layerRows, group)));
        world.Filed(&b.rigidBody, Moves(b));
        b.inWorld = true;
    }
    // Forced, because the plain setter ignores changes once deactivation is disabled, and a body
    // that has stopped moving could not be put to sleep.
    b.rigidBody.forceActivationState(Moves(b) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    for (Shape* s : b.shapes) {
        if (s->desc.enabled && s->desc.isTrigger) {
            AddTrigger(*s);
        }
    }
    queriesStale = true;
}

// Applies shape and description changes; afterwards Bullet no longer refers to retired geometry.
void PhysicsServer::Impl::Flush() {
    for (BodyId id : dirtyBodies) {
        // The id may belong to a body that is gone, or to one already rebuilt since it was queued;
        // both are skipped.
        if (Body* b = bodies.Find(KeyOf(id)); b && b->dirty) {
            Rebuild(*b);
        }
    }
    dirtyBodies.clear();
    // Must come after the loop: until its rebuild, a body's compound or rigid body may still point
    // at retired shapes.
    retired.clear();
}

// Returns an empty id on failure. A new shape is only recorded here; it takes part in collisions
// once Flush has rebuilt the body.
ShapeId PhysicsServer::AddShape(BodyId bodyId, const ShapeDesc& desc) {
    Body* b = impl_->FindBody(bodyId, "AddShape");
    if (!b) {
        return {};
    }
    if (std::string problem = ShapeProblem(desc); !problem.empty()) {
        ReportError("AddShape on body " + IdText(KeyOf(bodyId)) + ": " + problem);
        return {};
    }
    SlotKey id;
    Shape* created = impl_->shapes.Emplace(id);
    if (!created) {
        ReportError("AddShape: too many shapes");
        return {};
    }
    Shape& s = *created;
    s.id = ShapeId{id.index, id.generation};
    s.body = b;
    s.desc = desc;
    CleanPose(s.desc.localPose);
    s.volume = VolumeOf(desc);
    s.geometry = MakeGeometry(desc);
    // Links the Bullet shape back to its slot. This pointer and the one in b->shapes rely on the
    // slot keeping its address while the shape exists.
    s.geometry.shape->setUserPointer(&s);
    b->shapes.push_back(&s);
    impl_->MarkDirty(*b);
    return s.id;
}

void PhysicsServer::RemoveShape(ShapeId id) {
    Shape* s = impl_->FindShape(id, "RemoveShape");
    if (!s) {
        return;
    }
    Body& b = *s->body;
    impl_->RemoveTrigger(*s);
    b.shapes.erase(std::find(b.shapes.begin(), b.shapes.end(), s));
    // Rebuild would renew this list anyway, but the slot is erased below, and until then the list
    // would hold a dangling pointer.
    if (auto it = std::find(b.solids.begin(), b.solids.end(), s); it != b.solids.end()) {
        b.solids.erase(it);
    }
    impl_->MarkDirty(b);
    // The backend body still points at this geometry until it is rebuilt, so it is kept alive in
    // retired instead of being destroyed with the slot.
    impl_->retired.push_back(std::move(s->geometry));
    impl_->shapes.Erase(KeyOf(id));
}

void PhysicsServer::UpdateShape(ShapeId id, const ShapeDesc& desc) {
    Shape* s = impl_->FindShape(id, "UpdateShape");
    if (!s) {
        return;
    }
    if (std::string problem = ShapeProblem(desc); !problem.empty()) {
        ReportError("UpdateShape on shape " + IdText(KeyOf(id)) + ": " + problem);
        return;
    }
    ShapeDesc old = s->desc;
    s->desc = desc;
    // Cleaned before the comparison with the old pose, which was cleaned too, so passing the same
    // raw rotation again does not count as a move.
    CleanPose(s->desc.localPose);
    // The mesh is compared by pointer, not by content: changing the data of the same mesh object
    // triggers no rebuild.
    bool geometryChanged = desc.type != old.type || desc.halfExtents != old.halfExtents ||
                           desc.radius != old.radius || desc.height != old.height || desc.axis != old.axis ||
                           desc.mesh != old.mesh;
    bool roleChanged =
        desc.enabled != old.enabled || desc.isTrigger != old.isTrigger || desc.layer != old.layer;
    bool moved = s->desc.localPose != old.localPose;
    Body& b = *s->body;
    if (geometryChanged) {
        // The trigger object points at the old shape, so it goes first. The rebuild queued below
        // creates a new one if the shape is still an enabled trigger.
        impl_->RemoveTrigger(*s);
        impl_->retired.push_back(std::move(s->geometry));
        s->volume = VolumeOf(desc);
        s->geometry = MakeGeometry(desc);
        s->geometry.shape->setUserPointer(s);
    }
    // Moving a solid shifts the centre of mass and the compound, so it needs a rebuild. A trigger
    // stands apart from both and is simply moved in place; if it has no object yet, AddTrigger
    // will use the stored pose.
    if (geometryChanged || roleChanged || (moved && !desc.isTrigger)) {
        impl_->MarkDirty(b);
    } else if (moved && s->triggerObject) {
        s->triggerObject->object.setWorldTransform(Impl::Frame(b) * ToBt(s->desc.localPose));
        impl_->world.updateSingleAabb(&s->triggerObject->object);
    }
}

void PhysicsServer::SetShapeEnabled(ShapeId id, bool enabled) {
    Shape* s = impl_->FindShape(id, "SetShapeEnabled");
    if (!s) {
        return;
    }
    // Changes a copy, so that UpdateShape can still compare with the stored state; setting the
    // current value again causes no rebuild.
    ShapeDesc desc = s->desc;
    desc.enabled = enabled;
    UpdateShape(id, desc);
}

bool PhysicsServer::IsValid(ShapeId shape) const {
    return impl_->shapes.Find(KeyOf(shape)) != nullptr;
}

const ShapeDesc& PhysicsServer::GetShapeDesc(ShapeId id) const {
    // Gives the returned reference something lasting to point at when the id is not found.
    // Otherwise it refers to the live description, which later updates change and removal of the
    // shape ends.
    static const ShapeDesc kNone;
    const Shape* s = impl_->FindShape(id, "GetShapeDesc");
    return s ? s->desc : kNone;
}

BodyId PhysicsServer::GetShapeBody(ShapeId id) const {
    const Shape* s = impl_->FindShape(id, "GetShapeBody");
    return s ? s->body->id : BodyId();
}

} // namespace engine
