// PhysicsServer on Bullet.
//
// Layout: every body is one btRigidBody whose collision shape holds its enabled solid shapes (the shape
// itself when there is one centred on the centre of mass, a compound otherwise). Bullet wants the body's
// frame at the centre of mass, so the backend transform is the body's frame shifted by the centre and the
// shapes are shifted back. Every live trigger shape is a collision object of its own with no contact response
// that follows its body, which keeps trigger overlaps apart from the solver and lets a trigger sit on any
// body.
//
// Filtering: the broadphase pairs two objects when their layers collide (per object: the union of its shapes'
// layers), they belong to different bodies, they are not both static, and at least one is dynamic unless a
// trigger is involved. Inside compounds Bullet asks per child pair, where the exact layers of the two shapes
// decide. Contact points carry the slots of the two shapes that made them (set as each point is added).
//
// Nothing sleeps: scenes hold a handful of moving bodies, and this keeps contacts, wake-ups and removed
// supports exact without bookkeeping.

#include "engine/physics/PhysicsServer.h"

#include "engine/core/Log.h"
#include "engine/core/SlotMap.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// Inertia of a body without solid shapes, as a solid sphere of 0.5 m radius: 2/5 m r^2, per kg.
constexpr float kBareInertiaPerKg = 0.1f;

void ReportError(const std::string& text) {
    Log::Error("physics: " + text);
}

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat ToQuat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
btTransform Translation(const Vec3& v) {
    return btTransform(btQuaternion::getIdentity(), ToBt(v));
}

bool IsFinite(float v) {
    return std::isfinite(v);
}
bool IsFinite(const Vec3& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

// The rotation made unit length; false when it is not finite or too short to have a direction.
bool NormalizeRotation(Quat& q) {
    float lengthSq = Quat::Dot(q, q);
    if (!IsFinite(lengthSq) || lengthSq < 1e-8f) {
        return false;
    }
    if (std::abs(lengthSq - 1) > 1e-6f) {
        q = q.Normalized();
    }
    return true;
}

// A pose with a unit rotation; false when it cannot be used.
bool CleanPose(Pose& pose) {
    return IsFinite(pose.position) && NormalizeRotation(pose.rotation);
}

SlotKey KeyOf(BodyId id) {
    return {id.index, id.generation};
}
SlotKey KeyOf(ShapeId id) {
    return {id.index, id.generation};
}
// "index:generation", for error lines.
std::string IdText(SlotKey key) {
    return std::to_string(key.index) + ":" + std::to_string(key.generation);
}

using LayerRows = std::array<uint32_t, kLayerCount>;

struct Body;
struct Shape;

// Orders the objects of contact pairs: every body (by generation, then slot) before every trigger shape.
struct CollidableKey {
    bool trigger = false;    // a trigger shape's own object
    uint32_t generation = 0; // of the body or shape id
    uint32_t index = 0;      // of the body or shape id

    auto operator<=>(const CollidableKey&) const = default;
};

// What one Bullet collision object stands for: the solid shapes of a body, or a single trigger shape.
struct Collidable {
    Body* body = nullptr;     // owner
    Shape* trigger = nullptr; // the trigger shape, for a trigger's own object
    CollidableKey key;        // identifies the object in contact pairs
};

// Bullet geometry of one shape, with the triangle arrays a mesh refers to.
struct Geometry {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btCollisionShape> shape;
};

struct Shape {
    ShapeId id;
    Body* body = nullptr;
    ShapeDesc desc;
    float volume = 0; // m^3, spreads the body's mass over its solid shapes
    std::unique_ptr<Geometry> geometry;
    std::unique_ptr<btCollisionObject> triggerObject; // while a live trigger
    Collidable triggerCollidable;
};

struct Body {
    explicit Body(const btRigidBody::btRigidBodyConstructionInfo& info) : rigidBody(info) {}

    // What moving a body reads, kept together with the backend body.
    BodyId id;
    BodyDesc desc;
    bool sweeping = false; // a static body moved by code: simulated as kinematic from then on
    bool moved = false;    // a kinematic body code has moved; until then it rests like a static one
    Vec3 appliedCenter;    // centre of mass the backend body uses now, body frame
    btRigidBody rigidBody;

    const LayerRows* layerRows = nullptr;
    std::vector<Shape*> shapes; // in the order they were added
    std::vector<Shape*> solids; // the shapes the backend body holds now
    std::unique_ptr<btCompoundShape> compound;
    Collidable collidable;
    bool inWorld = false;
    bool dirty = false; // shapes, centre or type changed since the backend body was built
    bool hasExplicitCenter = false;
    Vec3 explicitCenter;
    Vec3 forceWorld;   // N, until the next step
    Vec3 forceLocal;   // N in body axes, until the next step
    Vec3 impulseWorld; // N s, until the next step
    Vec3 impulseLocal; // N s in body axes, until the next step
    bool pushPending = false;
    Vec3 preSolveVelocity; // velocity the solver started from in the last step, m/s
};

bool LayersCollide(const LayerRows& rows, int a, int b) {
    return (rows[a] >> b) & 1u;
}

// Asked by Bullet for every pair of compound children (and compound child against a plain shape).
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* sa = static_cast<const Shape*>(a->getUserPointer());
    const auto* sb = static_cast<const Shape*>(b->getUserPointer());
    if (!sa || !sb) {
        return true;
    }
    return LayersCollide(*sa->body->layerRows, sa->desc.layer, sb->desc.layer);
}

int ShapeIndexOf(const btCollisionObjectWrapper* wrapper) {
    for (; wrapper; wrapper = wrapper->m_parent) {
        if (const void* user = wrapper->getCollisionShape()->getUserPointer()) {
            return static_cast<int>(static_cast<const Shape*>(user)->id.index);
        }
    }
    return 0;
}

// Bullet calls this for every contact point it adds or refreshes; the point's index fields then name our
// shapes (a compound child, or the mesh a triangle came from).
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                    const btCollisionObjectWrapper* wrapper1, int, int) {
    point.m_index0 = ShapeIndexOf(wrapper0);
    point.m_index1 = ShapeIndexOf(wrapper1);
    return false;
}

const Collidable* CollidableOf(const btCollisionObject* object) {
    return static_cast<const Collidable*>(object->getUserPointer());
}

bool PairAllowed(const Collidable& a, const Collidable& b) {
    if (a.body == b.body) {
        return false;
    }
    BodyType ta = a.body->desc.type;
    BodyType tb = b.body->desc.type;
    if (ta == BodyType::Static && tb == BodyType::Static) {
        return false;
    }
    bool trigger = a.trigger || b.trigger;
    return trigger || ta == BodyType::Dynamic || tb == BodyType::Dynamic;
}

struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Most candidate pairs are two solids that do not move by themselves (vehicles against buildings):
        // turn them away on the backend flags alone, before reaching for the owners.
        int flags = o0->getCollisionFlags() | o1->getCollisionFlags();
        bool trigger = flags & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!trigger && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) {
            return false;
        }
        const Collidable* a = CollidableOf(o0);
        const Collidable* b = CollidableOf(o1);
        return a && b && PairAllowed(*a, *b);
    }
};

float VolumeOf(const ShapeDesc& d) {
    constexpr float kSphere = 4.0f / 3.0f * kPi;
    switch (d.type) {
    case ShapeType::Box:
        return 8.0f * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
    case ShapeType::Sphere:
        return kSphere * d.radius * d.radius * d.radius;
    case ShapeType::Capsule:
        return kPi * d.radius * d.radius * std::max(0.0f, d.height - 2.0f * d.radius) +
               kSphere * d.radius * d.radius * d.radius;
    case ShapeType::Mesh:
        return 0.0f;
    }
    return 0.0f;
}

// What is wrong with a shape description, or empty when it can be used.
std::string ShapeProblem(const ShapeDesc& d) {
    if (d.layer < 0 || d.layer >= kLayerCount) {
        return "layer " + std::to_string(d.layer) + " is outside 0..31";
    }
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
        if (count > static_cast<size_t>(std::numeric_limits<int>::max())) {
            return "mesh has too many vertices";
        }
        for (uint32_t index : d.mesh->indices) {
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

std::unique_ptr<Geometry> MakeGeometry(const ShapeDesc& d) {
    auto g = std::make_unique<Geometry>();
    switch (d.type) {
    case ShapeType::Box:
        g->shape = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        break;
    case ShapeType::Sphere:
        g->shape = std::make_unique<btSphereShape>(d.radius);
        break;
    case ShapeType::Capsule: {
        float middle = std::max(0.0f, d.height - 2.0f * d.radius);
        if (d.axis == 0) {
            g->shape = std::make_unique<btCapsuleShapeX>(d.radius, middle);
        } else if (d.axis == 2) {
            g->shape = std::make_unique<btCapsuleShapeZ>(d.radius, middle);
        } else {
            g->shape = std::make_unique<btCapsuleShape>(d.radius, middle);
        }
        break;
    }
    case ShapeType::Mesh: {
        g->vertices.reserve(d.mesh->vertices.size() * 3);
        for (const Vec3& v : d.mesh->vertices) {
            g->vertices.insert(g->vertices.end(), {v.x, v.y, v.z});
        }
        g->indices.assign(d.mesh->indices.begin(), d.mesh->indices.end());
        g->triangles = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(g->indices.size() / 3), g->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(d.mesh->vertices.size()), g->vertices.data(),
            static_cast<int>(3 * sizeof(float)));
        g->shape = std::make_unique<btBvhTriangleMeshShape>(g->triangles.get(), true);
        break;
    }
    }
    return g;
}

// Centre of the solid shapes weighted by volume, body frame; the origin when they have no volume.
Vec3 VolumeCenter(const std::vector<Shape*>& solids) {
    Vec3 sum;
    float total = 0;
    for (const Shape* s : solids) {
        sum += s->desc.localPose.position * s->volume;
        total += s->volume;
    }
    return total > 0 ? sum / total : Vec3();
}

bool IsIdentity(const btTransform& t) {
    return t.getOrigin() == btVector3(0, 0, 0) && t.getRotation() == btQuaternion::getIdentity();
}

// Broadphase group of a body's solid object: one bit per layer its solids use.
uint32_t LayerBits(const std::vector<Shape*>& solids) {
    uint32_t bits = 0;
    for (const Shape* s : solids) {
        bits |= 1u << s->desc.layer;
    }
    return bits;
}

uint32_t CollideMask(const LayerRows& rows, uint32_t layerBits) {
    uint32_t mask = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if ((layerBits >> layer) & 1u) {
            mask |= rows[layer];
        }
    }
    return mask;
}

struct PairKey {
    CollidableKey a; // lower collidable key
    CollidableKey b; // higher collidable key

    auto operator<=>(const PairKey&) const = default;
};

// A pair that touched after the previous step: enough to report its end even when one side is gone.
struct PairState {
    PairKey key;
    bool trigger = false; // a trigger pair: A is the trigger, B the other side
    BodyId bodyA;
    BodyId bodyB;
    ShapeId shapeA;
    ShapeId shapeB;
    uint64_t bodyUserA = 0;
    uint64_t bodyUserB = 0;
    uint64_t shapeUserA = 0;
    uint64_t shapeUserB = 0;
};

// One contact manifold of the last step, seen from the pair's lower collidable.
struct ManifoldRef {
    PairKey key;
    const btPersistentManifold* manifold = nullptr;
    bool swapped = false; // the manifold's first object is the pair's higher collidable
    const Collidable* a = nullptr;
    const Collidable* b = nullptr;
};

// Runs the exact ray test on the shapes of each object the broadphase finds along the ray.
struct RayCollector : btBroadphaseRayCallback {
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        Closest(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            hitShape = current;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        const Shape* current = nullptr;
        const Shape* hitShape = nullptr;
    };

    RayCollector(const btVector3& from, const btVector3& to, uint32_t layerMask, bool triggers)
        : closest(from, to), from_(Translation(ToVec(from))), to_(Translation(ToVec(to))),
          layerMask_(layerMask), triggers_(triggers) {
        btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = direction.dot(to - from);
        closest.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (closest.m_closestHitFraction == 0) {
            return false;
        }
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Collidable* c = CollidableOf(object);
        if (!c) {
            return true;
        }
        if (c->trigger) {
            if (triggers_) {
                Test(*c->trigger, object, object->getWorldTransform());
            }
            return true;
        }
        btTransform frame = object->getWorldTransform() * Translation(c->body->appliedCenter).inverse();
        for (const Shape* s : c->body->solids) {
            Test(*s, object, frame * ToBt(s->desc.localPose));
        }
        return true;
    }

    void Test(const Shape& s, btCollisionObject* object, const btTransform& world) {
        if (!((layerMask_ >> s.desc.layer) & 1u)) {
            return;
        }
        closest.current = &s;
        btCollisionWorld::rayTestSingle(from_, to_, object, s.geometry->shape.get(), world, closest);
    }

    Closest closest;

private:
    btTransform from_;
    btTransform to_;
    uint32_t layerMask_;
    bool triggers_;
};

} // namespace

struct PhysicsServer::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    OverlapFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape placeholder{0.01f}; // collision shape of bodies without solids (their filter pairs nothing)
    LayerRows layerRows;
    SlotMap<Body> bodies;
    SlotMap<Shape> shapes;
    std::vector<Body*> dynamicBodies;               // in creation order
    std::vector<Shape*> triggers;                   // live trigger shapes
    std::vector<BodyId> dirtyBodies;                // to rebuild before the next step or query
    std::vector<std::unique_ptr<Geometry>> retired; // replaced geometry Bullet may still refer to until then
    bool queriesStale = false;                      // bodies moved since the broadphase last saw them
    std::vector<PairState> touching;                // sorted by key
    std::vector<ManifoldRef> manifolds;             // scratch for CollectEvents
    std::vector<ContactEvent> contactEvents;
    std::vector<TriggerEvent> triggerEvents;

    Impl() {
        layerRows.fill(kAllLayers);
        // Contact points live up to Bullet's fixed 2 cm contact distance, not one that grows with shape size.
        dispatcher.setDispatcherFlags(0);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        gCompoundChildShapePairCallback = &ChildShapesCollide;
        gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
        gContactAddedCallback = &OnContactAdded;
    }

    ~Impl() {
        bodies.ForEach([&](Body& b) { RemoveFromWorld(b); });
    }

    Body* FindBody(BodyId id, const char* operation) const {
        Body* b = bodies.Find(KeyOf(id));
        if (!b) {
            ReportError(std::string(operation) + ": no body with id " + IdText(KeyOf(id)));
        }
        return b;
    }

    Shape* FindShape(ShapeId id, const char* operation) const {
        Shape* s = shapes.Find(KeyOf(id));
        if (!s) {
            ReportError(std::string(operation) + ": no shape with id " + IdText(KeyOf(id)));
        }
        return s;
    }

    // The body's frame in the world (the backend transform is at the centre of mass).
    static btTransform Frame(const Body& b) {
        return b.rigidBody.getWorldTransform() * Translation(b.appliedCenter).inverse();
    }

    void MarkDirty(Body& b) {
        if (!b.dirty) {
            b.dirty = true;
            dirtyBodies.push_back(b.id);
        }
    }

    void RemoveTrigger(Shape& s) {
        if (!s.triggerObject) {
            return;
        }
        world.removeCollisionObject(s.triggerObject.get());
        s.triggerObject.reset();
        triggers.erase(std::find(triggers.begin(), triggers.end(), &s));
    }

    void RemoveFromWorld(Body& b) {
        for (Shape* s : b.shapes) {
            RemoveTrigger(*s);
        }
        if (b.inWorld) {
            world.removeRigidBody(&b.rigidBody);
            b.inWorld = false;
        }
    }

    // Static bodies that never moved stay out of the per-step work; everything else is kept awake.
    // Dynamic bodies, static ones code moved and kinematic ones code has moved are simulated every step; the
    // others rest, as a city's buildings do.
    bool Moves(const Body& b) const {
        switch (b.desc.type) {
        case BodyType::Dynamic:
            return true;
        case BodyType::Kinematic:
            return b.moved;
        case BodyType::Static:
            return b.sweeping;
        }
        return true;
    }

    void AddTrigger(Shape& s) {
        const Body& b = *s.body;
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(s.geometry->shape.get());
        object->setUserPointer(&s.triggerCollidable);
        object->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
            (Moves(b) ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        object->setWorldTransform(Frame(b) * ToBt(s.desc.localPose));
        uint32_t group = 1u << s.desc.layer;
        world.addCollisionObject(object.get(), static_cast<int>(group),
                                 static_cast<int>(layerRows[s.desc.layer]));
        object->forceActivationState(Moves(b) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        s.triggerObject = std::move(object);
        triggers.push_back(&s);
    }

    // The shapes that collide: enabled, not triggers, and no meshes on dynamic bodies (reported when asked).
    static std::vector<Shape*> Solids(const Body& b, bool report) {
        std::vector<Shape*> solids;
        for (Shape* s : b.shapes) {
            if (!s->desc.enabled || s->desc.isTrigger) {
                continue;
            }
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
    btVector3 Inertia(const Body& b) const {
        float mass = b.desc.mass;
        float total = 0;
        for (const Shape* s : b.solids) {
            total += s->volume;
        }
        if (total <= 0) {
            return btVector3(1, 1, 1) * (kBareInertiaPerKg * mass);
        }
        btMatrix3x3 sum;
        sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const Shape* s : b.solids) {
            float m = mass * s->volume / total;
            btVector3 own;
            s->geometry->shape->calculateLocalInertia(m, own);
            btMatrix3x3 turn(ToBt(s->desc.localPose.rotation));
            sum += turn.scaled(own) * turn.transpose();
            btVector3 d = ToBt(s->desc.localPose.position - b.appliedCenter);
            btScalar dd = d.dot(d);
            sum += btMatrix3x3(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                               dd - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                               dd - d.z() * d.z()) *
                   m;
        }
        constexpr btScalar kMin = 1e-6f;
        return {std::max(sum[0][0], kMin), std::max(sum[1][1], kMin), std::max(sum[2][2], kMin)};
    }

    // Mass, inertia, motion flags and gravity of the backend body from the description.
    void ApplyMass(Body& b) {
        btRigidBody& rb = b.rigidBody;
        bool dynamic = b.desc.type == BodyType::Dynamic;
        if (dynamic) {
            rb.setMassProps(b.desc.mass, Inertia(b));
        } else {
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        int motion = dynamic    ? 0
                     : Moves(b) ? btCollisionObject::CF_KINEMATIC_OBJECT
                                : btCollisionObject::CF_STATIC_OBJECT;
        rb.setCollisionFlags(motion | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        bool gravity = dynamic && b.desc.useGravity;
        rb.setFlags(gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(gravity ? world.getGravity() : btVector3(0, 0, 0));
        rb.updateInertiaTensor();
    }

    // Rebuilds the backend body from its shapes and description, keeping the body's frame where it is.
    void Rebuild(Body& b) {
        btTransform frame = Frame(b);
        RemoveFromWorld(b);
        b.dirty = false;

        b.solids = Solids(b, true);
        b.appliedCenter = b.hasExplicitCenter ? b.explicitCenter : VolumeCenter(b.solids);

        b.compound.reset();
        btCollisionShape* collision = &placeholder;
        btTransform toCenter = Translation(b.appliedCenter).inverse();
        if (b.solids.size() == 1 && IsIdentity(toCenter * ToBt(b.solids[0]->desc.localPose))) {
            collision = b.solids[0]->geometry->shape.get();
        } else if (!b.solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
            for (Shape* s : b.solids) {
                b.compound->addChildShape(toCenter * ToBt(s->desc.localPose), s->geometry->shape.get());
            }
            collision = b.compound.get();
        }
        b.rigidBody.setCollisionShape(collision);
        ApplyMass(b);
        b.rigidBody.setCenterOfMassTransform(frame * Translation(b.appliedCenter));

        uint32_t group = LayerBits(b.solids);
        world.addRigidBody(&b.rigidBody, static_cast<int>(group),
                           static_cast<int>(CollideMask(layerRows, group)));
        b.rigidBody.forceActivationState(Moves(b) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        b.inWorld = true;
        for (Shape* s : b.shapes) {
            if (s->desc.enabled && s->desc.isTrigger) {
                AddTrigger(*s);
            }
        }
        queriesStale = true;
    }

    // Applies shape and description changes; afterwards Bullet no longer refers to retired geometry.
    void Flush() {
        for (BodyId id : dirtyBodies) {
            if (Body* b = bodies.Find(KeyOf(id)); b && b->dirty) {
                Rebuild(*b);
            }
        }
        dirtyBodies.clear();
        retired.clear();
    }

    // Moves the trigger objects of moving bodies onto their bodies.
    void SyncTriggers() {
        for (Shape* s : triggers) {
            if (Moves(*s->body)) {
                s->triggerObject->setWorldTransform(Frame(*s->body) * ToBt(s->desc.localPose));
            }
        }
    }

    // Bullet keeps contact points from earlier steps while a pair still overlaps; with no contact response to
    // push the shapes apart, a trigger's old points would outlive the overlap. Triggers start each step
    // afresh.
    void ForgetTriggerPoints() {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const Collidable* c0 = CollidableOf(m->getBody0());
            const Collidable* c1 = CollidableOf(m->getBody1());
            if ((c0 && c0->trigger) || (c1 && c1->trigger)) {
                m->clearManifold();
            }
        }
    }

    // Brings the broadphase up to date with moves made since the last step, for queries.
    void RefreshQueries() {
        Flush();
        if (!queriesStale) {
            return;
        }
        SyncTriggers();
        bodies.ForEach([&](Body& b) {
            if (Moves(b)) {
                world.updateSingleAabb(&b.rigidBody);
            }
        });
        for (Shape* s : triggers) {
            if (Moves(*s->body)) {
                world.updateSingleAabb(s->triggerObject.get());
            }
        }
        queriesStale = false;
    }

    // Drag, collected pushes and the velocity the solver will start from, just before a step.
    void PrepareDynamic(Body& b, float dt) {
        btRigidBody& rb = b.rigidBody;
        btVector3 velocity = rb.getLinearVelocity() / (1 + b.desc.linearDrag * dt);
        btVector3 angular = rb.getAngularVelocity() / (1 + b.desc.angularDrag * dt);
        if (b.pushPending) {
            btQuaternion turn = rb.getWorldTransform().getRotation();
            velocity += (ToBt(b.impulseWorld) + quatRotate(turn, ToBt(b.impulseLocal))) * rb.getInvMass();
            rb.applyCentralForce(ToBt(b.forceWorld) + quatRotate(turn, ToBt(b.forceLocal)));
            b.forceWorld = b.forceLocal = b.impulseWorld = b.impulseLocal = Vec3();
            b.pushPending = false;
        }
        rb.setLinearVelocity(velocity);
        rb.setAngularVelocity(angular);
        b.preSolveVelocity = ToVec(velocity + (rb.getTotalForce() * rb.getInvMass() + rb.getGravity()) * dt);
    }

    // Velocity a body had going into the last step's solver.
    Vec3 ImpactVelocity(const Body& b) const {
        return b.desc.type == BodyType::Dynamic ? b.preSolveVelocity : ToVec(b.rigidBody.getLinearVelocity());
    }

    Vec3 VelocityOf(BodyId id) const {
        const Body* b = bodies.Find(KeyOf(id));
        return b ? ToVec(b->rigidBody.getLinearVelocity()) : Vec3();
    }

    // The shape a contact point names, or the only solid shape of the collidable when it names none.
    ShapeId PointShape(int index, const Collidable& c) const {
        if (c.trigger) {
            return c.trigger->id;
        }
        SlotKey key = index > 0 ? shapes.KeyAt(static_cast<uint32_t>(index)) : SlotKey();
        if (const Shape* s = shapes.Find(key); s && s->body == c.body) {
            return s->id;
        }
        return c.body->solids.size() == 1 ? c.body->solids[0]->id : ShapeId();
    }

    uint64_t ShapeUserData(ShapeId id) const {
        const Shape* s = shapes.Find(KeyOf(id));
        return s ? s->desc.userData : 0;
    }

    void EmitBegin(const ManifoldRef* first, const ManifoldRef* last, std::vector<PairState>& next) {
        ContactEvent e;
        std::array<ShapeContactPoint, kMaxContactPoints> deepest{};
        for (const ManifoldRef* m = first; m != last; ++m) {
            for (int i = 0; i < m->manifold->getNumContacts(); ++i) {
                const btManifoldPoint& p = m->manifold->getContactPoint(i);
                ShapeContactPoint cp;
                cp.point = ToVec(m->swapped ? p.m_positionWorldOnA : p.m_positionWorldOnB);
                cp.normal = ToVec(m->swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
                cp.separation = p.getDistance();
                cp.shapeA = PointShape(m->swapped ? p.m_index1 : p.m_index0, *m->a);
                cp.shapeB = PointShape(m->swapped ? p.m_index0 : p.m_index1, *m->b);
                // Keep the deepest points, sorted.
                int at = std::min(e.pointCount, kMaxContactPoints - 1);
                if (e.pointCount == kMaxContactPoints && cp.separation >= deepest[at].separation) {
                    continue;
                }
                while (at > 0 && deepest[at - 1].separation > cp.separation) {
                    deepest[at] = deepest[at - 1];
                    --at;
                }
                deepest[at] = cp;
                e.pointCount = std::min(e.pointCount + 1, kMaxContactPoints);
            }
        }
        const Collidable& a = *first->a;
        const Collidable& b = *first->b;
        PairState state;
        state.key = first->key;
        state.trigger = a.trigger || b.trigger;
        // A trigger pair is told from the trigger's side.
        bool flip = state.trigger && !a.trigger;
        const Collidable& sideA = flip ? b : a;
        const Collidable& sideB = flip ? a : b;
        state.bodyA = sideA.body->id;
        state.bodyB = sideB.body->id;
        state.bodyUserA = sideA.body->desc.userData;
        state.bodyUserB = sideB.body->desc.userData;
        ShapeId deepA = e.pointCount > 0 ? deepest[0].shapeA : ShapeId();
        ShapeId deepB = e.pointCount > 0 ? deepest[0].shapeB : ShapeId();
        state.shapeA = flip ? deepB : deepA;
        state.shapeB = flip ? deepA : deepB;
        state.shapeUserA = ShapeUserData(state.shapeA);
        state.shapeUserB = ShapeUserData(state.shapeB);
        next.push_back(state);

        if (state.trigger) {
            triggerEvents.push_back(TriggerEventOf(state, ContactPhase::Begin));
            return;
        }
        FillContactEvent(state, ContactPhase::Begin, e);
        e.points = deepest;
        e.relativeVelocity = ImpactVelocity(*a.body) - ImpactVelocity(*b.body);
        contactEvents.push_back(e);
    }

    static TriggerEvent TriggerEventOf(const PairState& s, ContactPhase phase) {
        TriggerEvent e;
        e.phase = phase;
        e.triggerShape = s.shapeA;
        e.triggerBody = s.bodyA;
        e.triggerShapeUserData = s.shapeUserA;
        e.triggerBodyUserData = s.bodyUserA;
        e.otherShape = s.shapeB;
        e.otherBody = s.bodyB;
        e.otherShapeUserData = s.shapeUserB;
        e.otherBodyUserData = s.bodyUserB;
        return e;
    }

    static void FillContactEvent(const PairState& s, ContactPhase phase, ContactEvent& e) {
        e.phase = phase;
        e.bodyA = s.bodyA;
        e.bodyB = s.bodyB;
        e.bodyUserDataA = s.bodyUserA;
        e.bodyUserDataB = s.bodyUserB;
        e.shapeA = s.shapeA;
        e.shapeB = s.shapeB;
        e.shapeUserDataA = s.shapeUserA;
        e.shapeUserDataB = s.shapeUserB;
    }

    void EmitEnd(const PairState& s) {
        if (s.trigger) {
            triggerEvents.push_back(TriggerEventOf(s, ContactPhase::End));
            return;
        }
        ContactEvent e;
        FillContactEvent(s, ContactPhase::End, e);
        e.relativeVelocity = VelocityOf(s.bodyA) - VelocityOf(s.bodyB);
        contactEvents.push_back(e);
    }

    // Compares the pairs touching now with those of the previous step.
    void CollectEvents() {
        manifolds.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) {
                continue;
            }
            const Collidable* c0 = CollidableOf(m->getBody0());
            const Collidable* c1 = CollidableOf(m->getBody1());
            if (!c0 || !c1) {
                continue;
            }
            bool swapped = c1->key < c0->key;
            const Collidable* a = swapped ? c1 : c0;
            const Collidable* b = swapped ? c0 : c1;
            manifolds.push_back({PairKey{a->key, b->key}, m, swapped, a, b});
        }
        std::stable_sort(manifolds.begin(), manifolds.end(),
                         [](const ManifoldRef& x, const ManifoldRef& y) { return x.key < y.key; });

        std::vector<PairState> next;
        next.reserve(touching.size() + manifolds.size());
        size_t old = 0;
        for (size_t i = 0; i < manifolds.size();) {
            size_t end = i;
            while (end < manifolds.size() && manifolds[end].key == manifolds[i].key) {
                ++end;
            }
            PairKey key = manifolds[i].key;
            for (; old < touching.size() && touching[old].key < key; ++old) {
                EmitEnd(touching[old]);
            }
            if (old < touching.size() && touching[old].key == key) {
                next.push_back(touching[old++]);
            } else {
                EmitBegin(&manifolds[i], manifolds.data() + end, next);
            }
            i = end;
        }
        for (; old < touching.size(); ++old) {
            EmitEnd(touching[old]);
        }
        touching.swap(next);
    }

    void Step(float dt) {
        contactEvents.clear();
        triggerEvents.clear();
        if (!IsFinite(dt)) {
            ReportError("Step: time step is not finite");
            return;
        }
        if (dt <= 0) {
            return;
        }
        Flush();
        for (Body* b : dynamicBodies) {
            PrepareDynamic(*b, dt);
        }
        SyncTriggers();
        ForgetTriggerPoints();
        world.stepSimulation(dt, 0, dt);
        CollectEvents();
        queriesStale = true;
    }

    void Push(BodyId id, const Vec3& v, ForceMode mode, bool local, const char* operation) {
        Body* b = FindBody(id, operation);
        if (!b) {
            return;
        }
        if (!IsFinite(v)) {
            ReportError(std::string(operation) + ": force is not finite");
            return;
        }
        if (b->desc.type != BodyType::Dynamic) {
            return;
        }
        float mass = b->desc.mass;
        switch (mode) {
        case ForceMode::Force:
            (local ? b->forceLocal : b->forceWorld) += v;
            break;
        case ForceMode::Acceleration:
            (local ? b->forceLocal : b->forceWorld) += v * mass;
            break;
        case ForceMode::Impulse:
            (local ? b->impulseLocal : b->impulseWorld) += v;
            break;
        case ForceMode::VelocityChange:
            (local ? b->impulseLocal : b->impulseWorld) += v * mass;
            break;
        }
        b->pushPending = true;
    }

    void SetDynamicMember(Body& b, bool dynamic) {
        auto it = std::find(dynamicBodies.begin(), dynamicBodies.end(), &b);
        if (dynamic && it == dynamicBodies.end()) {
            dynamicBodies.push_back(&b);
        } else if (!dynamic && it != dynamicBodies.end()) {
            dynamicBodies.erase(it);
        }
    }

    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHit& hit, TriggerQuery triggers) {
        if (!IsFinite(ray.origin) || !IsFinite(ray.direction) || std::isnan(maxDistance) || maxDistance < 0) {
            ReportError("Raycast: ray or distance is not finite, or the distance is negative");
            return false;
        }
        Vec3 direction = ray.direction.Normalized();
        if (direction == Vec3()) {
            ReportError("Raycast: ray direction is zero");
            return false;
        }
        RefreshQueries();

        // Clip the ray to the bounds of everything in the world, so an unlimited ray keeps full precision.
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        float enter = 0;
        float exit = maxDistance;
        for (int i = 0; i < 3; ++i) {
            float o = ray.origin[i];
            float d = direction[i];
            float a = lo[i] - 1.0f;
            float b = hi[i] + 1.0f;
            if (d == 0) {
                if (o < a || o > b) {
                    return false;
                }
                continue;
            }
            float t0 = (a - o) / d;
            float t1 = (b - o) / d;
            enter = std::max(enter, std::min(t0, t1));
            exit = std::min(exit, std::max(t0, t1));
        }
        if (!(exit > 0) || enter > exit) {
            return false;
        }

        btVector3 from = ToBt(ray.origin);
        btVector3 to = ToBt(ray.origin + direction * exit);
        RayCollector collector(from, to, layerMask, triggers == TriggerQuery::Collide);
        broadphase.rayTest(from, to, collector);
        const Shape* s = collector.closest.hitShape;
        if (!s) {
            return false;
        }
        hit.distance = collector.closest.m_closestHitFraction * exit;
        hit.point = ray.origin + direction * hit.distance;
        hit.normal = ToVec(collector.closest.m_hitNormalWorld).Normalized();
        hit.shape = s->id;
        hit.body = s->body->id;
        hit.shapeUserData = s->desc.userData;
        hit.bodyUserData = s->body->desc.userData;
        return true;
    }
};

PhysicsServer::PhysicsServer() : impl_(std::make_unique<Impl>()) {}
PhysicsServer::~PhysicsServer() = default;

void PhysicsServer::SetGravity(const Vec3& gravity) {
    if (!IsFinite(gravity)) {
        ReportError("SetGravity: gravity is not finite");
        return;
    }
    impl_->world.setGravity(ToBt(gravity));
}

Vec3 PhysicsServer::GetGravity() const {
    return ToVec(impl_->world.getGravity());
}

void PhysicsServer::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        ReportError("SetLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                    " must be in 0..31");
        return;
    }
    LayerRows& rows = impl_->layerRows;
    rows[a] = collide ? rows[a] | (1u << b) : rows[a] & ~(1u << b);
    rows[b] = collide ? rows[b] | (1u << a) : rows[b] & ~(1u << a);
    impl_->bodies.ForEach([&](Body& body) { impl_->MarkDirty(body); });
}

bool PhysicsServer::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return false;
    }
    return LayersCollide(impl_->layerRows, a, b);
}

BodyId PhysicsServer::CreateBody(const BodyDesc& desc) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &impl_->placeholder);
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    SlotKey id;
    Body* created = impl_->bodies.Emplace(id, info);
    if (!created) {
        ReportError("CreateBody: too many bodies");
        return {};
    }
    Body& b = *created;
    b.desc = desc;
    if (!CleanPose(b.desc.pose)) {
        ReportError("CreateBody: pose is not finite or its rotation is zero; using the origin");
        b.desc.pose = Pose();
    }
    if (!IsFinite(desc.mass) || !(desc.mass > 0)) {
        ReportError("CreateBody: mass " + std::to_string(desc.mass) + " must be positive; using 1 kg");
        b.desc.mass = 1;
    }
    if (!IsFinite(desc.linearDrag) || desc.linearDrag < 0 || !IsFinite(desc.angularDrag) ||
        desc.angularDrag < 0) {
        ReportError("CreateBody: drag must be zero or positive; using 0");
        b.desc.linearDrag = std::max(0.0f, IsFinite(desc.linearDrag) ? desc.linearDrag : 0.0f);
        b.desc.angularDrag = std::max(0.0f, IsFinite(desc.angularDrag) ? desc.angularDrag : 0.0f);
    }
    b.id = BodyId{id.index, id.generation};
    b.layerRows = &impl_->layerRows;
    b.collidable.body = &b;
    b.collidable.key = {false, id.generation, id.index};
    b.rigidBody.setWorldTransform(ToBt(b.desc.pose));
    b.rigidBody.setUserPointer(&b.collidable);
    impl_->SetDynamicMember(b, b.desc.type == BodyType::Dynamic);
    impl_->Rebuild(b);
    return b.id;
}

void PhysicsServer::DestroyBody(BodyId id) {
    Body* b = impl_->FindBody(id, "DestroyBody");
    if (!b) {
        return;
    }
    impl_->RemoveFromWorld(*b);
    impl_->SetDynamicMember(*b, false);
    for (Shape* s : b->shapes) {
        impl_->shapes.Erase(KeyOf(s->id));
    }
    impl_->bodies.Erase(KeyOf(id));
}

bool PhysicsServer::IsValid(BodyId body) const {
    return impl_->bodies.Find(KeyOf(body)) != nullptr;
}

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
    s.geometry->shape->setUserPointer(&s);
    s.triggerCollidable.body = b;
    s.triggerCollidable.trigger = &s;
    s.triggerCollidable.key = {true, id.generation, id.index};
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
    if (auto it = std::find(b.solids.begin(), b.solids.end(), s); it != b.solids.end()) {
        b.solids.erase(it);
    }
    impl_->MarkDirty(b);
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
    CleanPose(s->desc.localPose);
    bool geometryChanged = desc.type != old.type || desc.halfExtents != old.halfExtents ||
                           desc.radius != old.radius || desc.height != old.height || desc.axis != old.axis ||
                           desc.mesh != old.mesh;
    bool roleChanged =
        desc.enabled != old.enabled || desc.isTrigger != old.isTrigger || desc.layer != old.layer;
    bool moved = s->desc.localPose != old.localPose;
    Body& b = *s->body;
    if (geometryChanged) {
        impl_->RemoveTrigger(*s);
        impl_->retired.push_back(std::move(s->geometry));
        s->volume = VolumeOf(desc);
        s->geometry = MakeGeometry(desc);
        s->geometry->shape->setUserPointer(s);
    }
    if (geometryChanged || roleChanged || (moved && !desc.isTrigger)) {
        impl_->MarkDirty(b);
    } else if (moved && s->triggerObject) {
        s->triggerObject->setWorldTransform(Impl::Frame(b) * ToBt(s->desc.localPose));
        impl_->world.updateSingleAabb(s->triggerObject.get());
    }
}

void PhysicsServer::SetShapeEnabled(ShapeId id, bool enabled) {
    Shape* s = impl_->FindShape(id, "SetShapeEnabled");
    if (!s) {
        return;
    }
    ShapeDesc desc = s->desc;
    desc.enabled = enabled;
    UpdateShape(id, desc);
}

bool PhysicsServer::IsValid(ShapeId shape) const {
    return impl_->shapes.Find(KeyOf(shape)) != nullptr;
}

const ShapeDesc& PhysicsServer::GetShapeDesc(ShapeId id) const {
    static const ShapeDesc kNone;
    const Shape* s = impl_->FindShape(id, "GetShapeDesc");
    return s ? s->desc : kNone;
}

BodyId PhysicsServer::GetShapeBody(ShapeId id) const {
    const Shape* s = impl_->FindShape(id, "GetShapeBody");
    return s ? s->body->id : BodyId();
}

BodyType PhysicsServer::GetBodyType(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetBodyType");
    return b ? b->desc.type : BodyType::Static;
}

void PhysicsServer::SetBodyType(BodyId id, BodyType type) {
    Body* b = impl_->FindBody(id, "SetBodyType");
    if (!b || b->desc.type == type) {
        return;
    }
    b->desc.type = type;
    b->sweeping = false;
    b->moved = false;
    impl_->SetDynamicMember(*b, type == BodyType::Dynamic);
    impl_->MarkDirty(*b);
}

Pose PhysicsServer::GetPose(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetPose");
    if (!b) {
        return {};
    }
    btTransform frame = Impl::Frame(*b);
    return {ToVec(frame.getOrigin()), ToQuat(frame.getRotation()).Normalized()};
}

void PhysicsServer::SetPose(BodyId id, const Pose& pose) {
    Body* b = impl_->FindBody(id, "SetPose");
    if (!b) {
        return;
    }
    Pose clean = pose;
    if (!CleanPose(clean)) {
        ReportError("SetPose on body " + IdText(KeyOf(id)) + ": pose is not finite or its rotation is zero");
        return;
    }
    btTransform target(ToBt(clean.rotation), ToBt(clean.position + clean.rotation * b->appliedCenter));
    if (b->desc.type == BodyType::Dynamic) {
        b->rigidBody.setCenterOfMassTransform(target);
    } else {
        if (b->desc.type == BodyType::Static && !b->sweeping) {
            b->sweeping = true;
            impl_->Rebuild(*b);
        } else if (b->desc.type == BodyType::Kinematic && !b->moved) {
            b->moved = true;
            impl_->Rebuild(*b);
        }
        // Only the current transform moves: the step sweeps from the previous one and derives the velocity.
        b->rigidBody.setWorldTransform(target);
    }
    impl_->queriesStale = true;
}

Vec3 PhysicsServer::GetVelocity(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetVelocity");
    return b ? ToVec(b->rigidBody.getLinearVelocity()) : Vec3();
}

void PhysicsServer::SetVelocity(BodyId id, const Vec3& velocity) {
    Body* b = impl_->FindBody(id, "SetVelocity");
    if (!b) {
        return;
    }
    if (!IsFinite(velocity)) {
        ReportError("SetVelocity: velocity is not finite");
        return;
    }
    if (b->desc.type == BodyType::Dynamic) {
        b->rigidBody.setLinearVelocity(ToBt(velocity));
    }
}

Vec3 PhysicsServer::GetAngularVelocity(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetAngularVelocity");
    return b ? ToVec(b->rigidBody.getAngularVelocity()) : Vec3();
}

void PhysicsServer::SetAngularVelocity(BodyId id, const Vec3& angularVelocity) {
    Body* b = impl_->FindBody(id, "SetAngularVelocity");
    if (!b) {
        return;
    }
    if (!IsFinite(angularVelocity)) {
        ReportError("SetAngularVelocity: angular velocity is not finite");
        return;
    }
    if (b->desc.type == BodyType::Dynamic) {
        b->rigidBody.setAngularVelocity(ToBt(angularVelocity));
    }
}

void PhysicsServer::AddForce(BodyId id, const Vec3& force, ForceMode mode) {
    impl_->Push(id, force, mode, false, "AddForce");
}

void PhysicsServer::AddRelativeForce(BodyId id, const Vec3& force, ForceMode mode) {
    impl_->Push(id, force, mode, true, "AddRelativeForce");
}

float PhysicsServer::GetMass(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetMass");
    return b ? b->desc.mass : 0.0f;
}

void PhysicsServer::SetMass(BodyId id, float mass) {
    Body* b = impl_->FindBody(id, "SetMass");
    if (!b) {
        return;
    }
    if (!IsFinite(mass) || !(mass > 0)) {
        ReportError("SetMass on body " + IdText(KeyOf(id)) + ": mass " + std::to_string(mass) +
                    " must be positive");
        return;
    }
    b->desc.mass = mass;
    if (!b->dirty) {
        impl_->ApplyMass(*b);
    }
}

float PhysicsServer::GetLinearDrag(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetLinearDrag");
    return b ? b->desc.linearDrag : 0.0f;
}

void PhysicsServer::SetLinearDrag(BodyId id, float drag) {
    Body* b = impl_->FindBody(id, "SetLinearDrag");
    if (!b) {
        return;
    }
    if (!IsFinite(drag) || drag < 0) {
        ReportError("SetLinearDrag: drag must be zero or positive");
        return;
    }
    b->desc.linearDrag = drag;
}

float PhysicsServer::GetAngularDrag(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetAngularDrag");
    return b ? b->desc.angularDrag : 0.0f;
}

void PhysicsServer::SetAngularDrag(BodyId id, float drag) {
    Body* b = impl_->FindBody(id, "SetAngularDrag");
    if (!b) {
        return;
    }
    if (!IsFinite(drag) || drag < 0) {
        ReportError("SetAngularDrag: drag must be zero or positive");
        return;
    }
    b->desc.angularDrag = drag;
}

bool PhysicsServer::GetUseGravity(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetUseGravity");
    return b && b->desc.useGravity;
}

void PhysicsServer::SetUseGravity(BodyId id, bool useGravity) {
    Body* b = impl_->FindBody(id, "SetUseGravity");
    if (!b) {
        return;
    }
    b->desc.useGravity = useGravity;
    if (!b->dirty) {
        impl_->ApplyMass(*b);
    }
}

Vec3 PhysicsServer::GetCenterOfMass(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetCenterOfMass");
    if (!b) {
        return {};
    }
    if (b->hasExplicitCenter) {
        return b->explicitCenter;
    }
    return b->dirty ? VolumeCenter(Impl::Solids(*b, false)) : b->appliedCenter;
}

void PhysicsServer::SetCenterOfMass(BodyId id, const Vec3& localCenter) {
    Body* b = impl_->FindBody(id, "SetCenterOfMass");
    if (!b) {
        return;
    }
    if (!IsFinite(localCenter)) {
        ReportError("SetCenterOfMass: centre is not finite");
        return;
    }
    b->hasExplicitCenter = true;
    b->explicitCenter = localCenter;
    impl_->MarkDirty(*b);
}

void PhysicsServer::ResetCenterOfMass(BodyId id) {
    Body* b = impl_->FindBody(id, "ResetCenterOfMass");
    if (!b) {
        return;
    }
    b->hasExplicitCenter = false;
    impl_->MarkDirty(*b);
}

void PhysicsServer::Step(float dt) {
    impl_->Step(dt);
}

const std::vector<ContactEvent>& PhysicsServer::GetContactEvents() const {
    return impl_->contactEvents;
}

const std::vector<TriggerEvent>& PhysicsServer::GetTriggerEvents() const {
    return impl_->triggerEvents;
}

bool PhysicsServer::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHit& hit,
                            TriggerQuery triggers) {
    return impl_->Raycast(ray, maxDistance, layerMask, hit, triggers);
}

} // namespace engine
