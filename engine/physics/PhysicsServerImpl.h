#pragma once
// PhysicsServer on Bullet: what the server's source files share. Private to engine/physics; Bullet headers
// never leave this module.
//
// The server is split by concern: PhysicsServer.cpp (construction, world settings, bodies and the step),
// PhysicsShapes.cpp (shapes, and the backend body built from them), PhysicsLayers.cpp (collision layers and
// which pairs Bullet may test), PhysicsCompound.cpp (collisions with bodies of many shapes),
// PhysicsContacts.cpp (contact and trigger events), PhysicsQueries.cpp (ray casts).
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
// supports exact without bookkeeping. Resting bodies (static ones and kinematic ones code never moved) are
// never visited by a step (MoverWorld), and a body that is not dynamic and has no solid shape is not in
// Bullet's world at all.

#include "engine/core/Log.h"
#include "engine/core/SlotMap.h"
#include "engine/physics/PhysicsServer.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <array>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace bullet {

inline void ReportError(const std::string& text) {
    Log::Error("physics: " + text);
}

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline btTransform Translation(const Vec3& v) {
    return btTransform(btQuaternion::getIdentity(), ToBt(v));
}

inline bool IsFinite(float v) {
    return std::isfinite(v);
}
inline bool IsFinite(const Vec3& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

// The rotation made unit length; false when it is not finite or too short to have a direction.
inline bool NormalizeRotation(Quat& q) {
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
inline bool CleanPose(Pose& pose) {
    return IsFinite(pose.position) && NormalizeRotation(pose.rotation);
}

inline SlotKey KeyOf(BodyId id) {
    return {id.index, id.generation};
}
inline SlotKey KeyOf(ShapeId id) {
    return {id.index, id.generation};
}
// "index:generation", for error lines.
inline std::string IdText(SlotKey key) {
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

// The triangle arrays a mesh shape refers to.
struct MeshArrays {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
};

// Bullet geometry of one shape (a city holds tens of thousands of boxes: only meshes carry arrays).
struct Geometry {
    std::unique_ptr<MeshArrays> mesh;
    std::unique_ptr<btCollisionShape> shape;
};

// The collision object of a live trigger shape, which follows its body.
struct TriggerObject {
    btCollisionObject object;
    Collidable collidable;
};

// Kept small: a city holds tens of thousands.
struct Shape {
    ShapeId id;
    Body* body = nullptr;
    ShapeDesc desc;
    float volume = 0; // m^3, spreads the body's mass over its solid shapes
    Geometry geometry;
    std::unique_ptr<TriggerObject> triggerObject; // while a live trigger
};

// The angular velocity of a sweep that kept its rotation: Bullet's depends only on the two rotations and the
// step, so the next sweep with the same rotation, bit for bit, and the same step has the same one.
struct HeldTurn {
    btMatrix3x3 basis; // the rotation kept
    btScalar step = 0; // s
    btVector3 angular; // rad/s, as Bullet worked it out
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
    bool inWorld = false; // in Bullet's world; a body that is not dynamic and has no solids stays out
    bool dirty = false;   // shapes, centre or type changed since the backend body was built
    bool hasExplicitCenter = false;
    Vec3 explicitCenter;
    Vec3 forceWorld;   // N, until the next step
    Vec3 forceLocal;   // N in body axes, until the next step
    Vec3 impulseWorld; // N s, until the next step
    Vec3 impulseLocal; // N s in body axes, until the next step
    bool pushPending = false;
    Vec3 preSolveVelocity;          // velocity the solver started from in the last step, m/s
    btTransform lastFinite;         // backend transform before the last step, put back if the step broke it
    bool reportedNonFinite = false; // the one error line for a body that went non-finite has been written
    std::unique_ptr<HeldTurn> heldTurn; // a moved kinematic body's last sweep that kept its rotation
};

inline const Collidable* CollidableOf(const btCollisionObject* object) {
    return static_cast<const Collidable*>(object->getUserPointer());
}

// Layers (PhysicsLayers.cpp).
bool LayersCollide(const LayerRows& rows, int a, int b);
// Asked by Bullet for every pair of compound children (and compound child against a plain shape).
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b);
// Broadphase group of a body's solid object: one bit per layer its solids use.
uint32_t LayerBits(const std::vector<Shape*>& solids);
// The layers a body's solid object meets, from the layers it uses.
uint32_t CollideMask(const LayerRows& rows, uint32_t layerBits);
// Pairs Bullet may test: see the filtering rule above.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Shapes (PhysicsShapes.cpp).
// Centre of the solid shapes weighted by volume, body frame; the origin when they have no volume.
Vec3 VolumeCenter(const std::vector<Shape*>& solids);

// Compounds (PhysicsCompound.cpp).
// Has the dispatcher pair a compound with a shape that is not one through an algorithm that visits only the
// children near that shape (Bullet's own walks every child on every step).
void UseNearChildren(btCollisionDispatcher& dispatcher);

// Contacts (PhysicsContacts.cpp).
// Bullet calls this for every contact point it adds or refreshes; the point's index fields then name our
// shapes (a compound child, or the mesh a triangle came from) by slot.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                    const btCollisionObjectWrapper* wrapper1, int, int);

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

// Simulation islands made from the moving objects alone: resting objects never join an island, so Bullet's
// walk over every object of the world to tag them is left out (they keep the tags of a resting object).
class MoverIslands : public btSimulationIslandManager {
public:
    explicit MoverIslands(const std::vector<btCollisionObject*>& movers) : movers_(movers) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

private:
    const std::vector<btCollisionObject*>& movers_;
};

// Bullet's world, visiting only the objects that move in a step: the bounds of resting objects never change,
// their kinematic state is never saved and they are left out of the islands, so a city of still buildings
// costs the step nothing.
class MoverWorld : public btDiscreteDynamicsWorld {
public:
    MoverWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
               btCollisionConfiguration* config);

    void updateAabbs() override;

    // Files an object just added to the world: among the movers when it is kept awake (dynamic bodies,
    // moving ones and their triggers), otherwise tagged as resting for good.
    void Filed(btCollisionObject* object, bool moves);
    // Takes an object about to leave the world off the mover list.
    void Leaving(btCollisionObject* object);
    // A moving body kept out of the world (it has nothing that collides) whose velocity each step still
    // follows its moves; Loosen(body, false) forgets it.
    void Loosen(btRigidBody* body, bool loose);

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    std::vector<btCollisionObject*> movers_; // in the order they came in
    std::vector<btRigidBody*> loose_;        // moving bodies outside the world, in the order they came in
    MoverIslands islands_{movers_};
};

// Bullet keeps 4096 contact manifolds and collision algorithms in pools made up front (3.6 MB); a scene has a
// handful of touching pairs, so the pools are small and any more come from the heap as Bullet does anyway.
inline btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

} // namespace bullet

struct PhysicsServer::Impl {
    using Body = bullet::Body;
    using Shape = bullet::Shape;
    using Geometry = bullet::Geometry;
    using Collidable = bullet::Collidable;
    using PairState = bullet::PairState;
    using ManifoldRef = bullet::ManifoldRef;
    using LayerRows = bullet::LayerRows;
    using OverlapFilter = bullet::OverlapFilter;

    btDefaultCollisionConfiguration config{bullet::SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    OverlapFilter filter;
    bullet::MoverWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape placeholder{0.01f}; // collision shape of bodies without solids (their filter pairs nothing)
    LayerRows layerRows;
    SlotMap<Body> bodies;
    SlotMap<Shape> shapes;
    std::vector<Body*> dynamicBodies;   // in creation order
    std::vector<Shape*> triggers;       // live trigger shapes
    std::vector<BodyId> dirtyBodies;    // to rebuild before the next step or query
    std::vector<Geometry> retired;      // replaced geometry Bullet may still refer to until then
    bool queriesStale = false;          // bodies moved since the broadphase last saw them
    std::vector<PairState> touching;    // sorted by key
    std::vector<ManifoldRef> manifolds; // scratch for CollectEvents
    std::vector<ContactEvent> contactEvents;
    std::vector<TriggerEvent> triggerEvents;

    // Construction and bodies (PhysicsServer.cpp).
    Impl();
    ~Impl();
    Body* FindBody(BodyId id, const char* operation) const;
    Shape* FindShape(ShapeId id, const char* operation) const;
    // Drag, collected pushes and the velocity the solver will start from, just before a step.
    void PrepareDynamic(Body& b, float dt);
    // Puts a body the step made non-finite back where it was, at rest, with one error line in its life.
    void ResetNonFinite();
    void Step(float dt);
    void Push(BodyId id, const Vec3& v, ForceMode mode, bool local, const char* operation);
    void SetDynamicMember(Body& b, bool dynamic);

    // Shapes and building the backend body from them (PhysicsShapes.cpp).
    void MarkDirty(Body& b);
    void RemoveTrigger(Shape& s);
    void RemoveFromWorld(Body& b);
    void AddTrigger(Shape& s);
    // The shapes that collide: enabled, not triggers, and no meshes on dynamic bodies (reported when asked).
    static std::vector<Shape*> Solids(const Body& b, bool report);
    // Diagonal inertia about the centre of mass: the mass is spread over the solids by volume, each solid
    // adds its own inertia turned into the body's axes plus the parallel-axis term (products of inertia are
    // dropped).
    btVector3 Inertia(const Body& b) const;
    // Mass, inertia, motion flags and gravity of the backend body from the description.
    void ApplyMass(Body& b);
    // Rebuilds the backend body from its shapes and description, keeping the body's frame where it is.
    void Rebuild(Body& b);
    // Applies shape and description changes; afterwards Bullet no longer refers to retired geometry.
    void Flush();

    // Contact and trigger events (PhysicsContacts.cpp).
    // Moves the trigger objects of moving bodies onto their bodies.
    void SyncTriggers();
    // Bullet keeps contact points from earlier steps while a pair still overlaps; with no contact response to
    // push the shapes apart, a trigger's old points would outlive the overlap. Triggers start each step
    // afresh.
    void ForgetTriggerPoints();
    // Velocity a body had going into the last step's solver.
    Vec3 ImpactVelocity(const Body& b) const;
    Vec3 VelocityOf(BodyId id) const;
    // The shape a contact point names, or the only solid shape of the collidable when it names none.
    ShapeId PointShape(int index, const Collidable& c) const;
    uint64_t ShapeUserData(ShapeId id) const;
    void EmitBegin(const ManifoldRef* first, const ManifoldRef* last, std::vector<PairState>& next);
    static TriggerEvent TriggerEventOf(const PairState& s, ContactPhase phase);
    static void FillContactEvent(const PairState& s, ContactPhase phase, ContactEvent& e);
    void EmitEnd(const PairState& s);
    // Compares the pairs touching now with those of the previous step.
    void CollectEvents();

    // Queries (PhysicsQueries.cpp).
    // Brings the broadphase up to date with moves made since the last step, for queries.
    void RefreshQueries();
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHit& hit, TriggerQuery triggers);

    // The body's frame in the world (the backend transform is at the centre of mass).
    static btTransform Frame(const Body& b) {
        return b.rigidBody.getWorldTransform() * bullet::Translation(b.appliedCenter).inverse();
    }
    // Centre of mass in the body's frame: the one set, or that of its solids.
    static Vec3 CenterOf(const Body& b) {
        if (b.hasExplicitCenter) {
            return b.explicitCenter;
        }
        return b.dirty ? VolumeCenter(Solids(b, false)) : b.appliedCenter;
    }
    // Static bodies that never moved stay out of the per-step work; everything else is kept awake.
    // Dynamic bodies, static ones code moved and kinematic ones code has moved are simulated every step; the
    // others rest, as a city's buildings do.
    static bool Moves(const Body& b) {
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
};

} // namespace engine
