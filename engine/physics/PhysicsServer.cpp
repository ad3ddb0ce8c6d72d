// PhysicsServer on Bullet: construction, world settings, bodies and the step; the other concerns are in
// PhysicsShapes.cpp, PhysicsLayers.cpp, PhysicsContacts.cpp and PhysicsQueries.cpp, and the layout, filtering
// and sleeping rules are described in PhysicsServerImpl.h.

#include "engine/physics/PhysicsServerImpl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <bit>
#include <cstdint>

namespace engine {

using namespace bullet;

namespace {
// How far a moving body's broadphase leaf reaches ahead along its motion, in its own half-extents.
constexpr btScalar kLeafLookAhead = 3;
} // namespace

namespace bullet {

// As Bullet's own, over the moving objects only (a resting object is tagged -1 with companion -2 for good).
void MoverIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    // Only objects that can be pushed take a place in the union-find: dynamic, kinematic, dynamic
    // get the tags 0, -1, 1, and two elements are made.
    int index = 0;
    for (btCollisionObject* object : movers_) {
        object->setIslandTag(object->isStaticOrKinematicObject() ? -1 : index++);
        object->setCompanionId(-1);
        object->setHitFraction(1);
    }
    // The elements must exist before findUnions joins them, since it addresses them by the tags
    // just given.
    initUnionFind(index);
    findUnions(dispatcher, world);
}

// Walks the movers in the same order and with the same test as updateActivationState, so that
// index meets the element each object was given there. Changing movers_ or an object's flags
// between the two calls would tie objects to the wrong island.
void MoverIslands::storeIslandActivationState(btCollisionWorld*) {
    int index = 0;
    for (btCollisionObject* object : movers_) {
        if (object->isStaticOrKinematicObject()) {
            object->setIslandTag(-1);
            object->setCompanionId(-2);
            continue;
        }
        // The tag turns from the object's own element into the root of its island, shared by all
        // objects joined with it.
        object->setIslandTag(getUnionFind().find(index));
        // Islands are built from the element's place in the world's object array.
        getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
        object->setCompanionId(-1);
        ++index;
    }
}

// Puts the member islands_ in place of the island manager the base class made.
MoverWorld::MoverWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                       btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    if (m_ownsIslandManager) {
        // Bullet built its manager in aligned memory, so it is destroyed by hand and freed with
        // the matching call rather than deleted.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = &islands_;
    // Without this the base destructor would try to free a member of this object.
    m_ownsIslandManager = false;
}

// An object that is not in movers_ keeps its broadphase bounds here, so whoever changes its pose
// or shape has to refresh them separately.
void MoverWorld::updateAabbs() {
    for (btCollisionObject* object : movers_) {
        updateSingleAabb(object);
    }
}

namespace {

// Equal bit for bit: float equality would take -0 for +0.
bool SameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    // Only the three used columns are compared; the padding in each row of a Bullet matrix may
    // differ.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (std::bit_cast<uint32_t>(a[row][column]) != std::bit_cast<uint32_t>(b[row][column])) {
                return false;
            }
        }
    }
    return true;
}

// A moving body's velocity from its sweep since the last step. A body code has not moved since then (a
// body once moved by code sweeps on every step, standing still or not) has none, which Bullet would work out
// through a matrix inverse, a rotation and an arc cosine. A body that only slid, keeping the rotation of an
// earlier slide, turns as it did then (traffic driving straight does so on a third of its steps).
void SaveSweep(btRigidBody& body, btScalar timeStep) {
    const btTransform& to = body.getWorldTransform();
    const btTransform& from = body.getInterpolationWorldTransform();
    if (timeStep != 0 && to == from) {
        const btVector3 none(0, 0, 0);
        // The interpolation transform already equals the current one, so only the velocities need
        // writing. Left alone, they would still hold the last sweep's values and a stopped body
        // would go on pushing what it touches.
        body.setLinearVelocity(none);
        body.setAngularVelocity(none);
        body.setInterpolationLinearVelocity(none);
        body.setInterpolationAngularVelocity(none);
        return;
    }
    // The rotation is unchanged since the last step, so the angular velocity Bullet would derive
    // depends on nothing but this basis and the step length. That is what makes it possible to
    // hold the result and use it again.
    const bool kept = timeStep != 0 && SameBits(to.getBasis(), from.getBasis());
    std::unique_ptr<HeldTurn>& held = CollidableOf(&body)->body->heldTurn;
    // The step is never zero here, so equal steps are equal to the bit.
    if (kept && held && held->step == timeStep && SameBits(held->basis, to.getBasis())) {
        // Bullet's own linear part, then its bookkeeping.
        const btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
        // Half a metre in a step of 0.02 s gives 25 m/s.
        body.setLinearVelocity(linear);
        body.setAngularVelocity(held->angular);
        body.setInterpolationLinearVelocity(linear);
        body.setInterpolationAngularVelocity(held->angular);
        // Moves the start of the next sweep to here; otherwise the next step would measure this
        // distance a second time.
        body.setInterpolationWorldTransform(to);
        return;
    }
    // The full computation, for a body that turned, has no matching held result, or got a zero
    // step.
    body.saveKinematicState(timeStep);
    if (kept) {
        // Stored after the call above, which is what sets the angular velocity being held. The
        // holder is allocated once per body, on its first slide.
        if (!held) {
            held = std::make_unique<HeldTurn>();
        }
        *held = {body.getWorldTransform().getBasis(), timeStep, body.getAngularVelocity()};
    }
}

} // namespace

// Sweeps the kinematic movers and then the loosened bodies. A body must not be in both groups: its
// second sweep would start where the first one ended and set its velocity back to zero.
void MoverWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* object : movers_) {
        if (btRigidBody* body = btRigidBody::upcast(object); body && body->isKinematicObject()) {
            SaveSweep(*body, timeStep);
        }
    }
    for (btRigidBody* body : loose_) {
        SaveSweep(*body, timeStep);
    }
}

// Repeating a call with the same value changes nothing. The list holds plain pointers, so a body
// has to be taken off it before it is destroyed.
void MoverWorld::Loosen(btRigidBody* body, bool loose) {
    auto it = std::find(loose_.begin(), loose_.end(), body);
    if (loose && it == loose_.end()) {
        loose_.push_back(body);
    } else if (!loose && it != loose_.end()) {
        loose_.erase(it);
    }
}

// Call it once for each object added, as duplicates are not looked for: an object listed twice
// would take two union-find elements, and Leaving would remove only one entry.
void MoverWorld::Filed(btCollisionObject* object, bool moves) {
    if (moves) {
        movers_.push_back(object);
        return;
    }
    // A resting object is not visited by MoverIslands, so these values are set here once and have
    // to last.
    object->setIslandTag(-1);
    object->setCompanionId(-2);
    object->setHitFraction(1);
}

// Does nothing for a resting object. Erasing keeps the order of the others, and with it the order
// in which their islands are numbered.
void MoverWorld::Leaving(btCollisionObject* object) {
    if (auto it = std::find(movers_.begin(), movers_.end(), object); it != movers_.end()) {
        movers_.erase(it);
    }
}

} // namespace bullet

PhysicsServer::Impl::Impl() {
    layerRows.fill(kAllLayers);
    // Contact points live up to Bullet's fixed 2 cm contact distance, not one that grows with shape size.
    dispatcher.setDispatcherFlags(0);
    // Done before any object is added, because a pair goes on using the algorithm it was first
    // given.
    UseNearChildren(dispatcher);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    // A moving body's broadphase leaf reaches half its size ahead along its motion, so a vehicle driving on
    // is searched against the city's tree every few steps instead of on every one (pairs are still made and
    // dropped by the leaves' overlaps, and contacts by the exact shapes).
    broadphase.setVelocityPrediction(kLeafLookAhead);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // These hooks are globals of Bullet, shared by all worlds in the process. The functions
    // therefore hold no server of their own and reach the layer rows through the shape's body.
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
    gContactAddedCallback = &OnContactAdded;
}

PhysicsServer::Impl::~Impl() {
    // Runs while the world and its lists are still whole; the members are destroyed only after
    // this.
    bodies.ForEach([&](Body& b) { RemoveFromWorld(b); });
}

// Looks a body up for a public call and reports a stale or unknown id under that call's name.
// Callers still have to handle null.
Body* PhysicsServer::Impl::FindBody(BodyId id, const char* operation) const {
    Body* b = bodies.Find(KeyOf(id));
    if (!b) {
        ReportError(std::string(operation) + ": no body with id " + IdText(KeyOf(id)));
    }
    return b;
}

Shape* PhysicsServer::Impl::FindShape(ShapeId id, const char* operation) const {
    Shape* s = shapes.Find(KeyOf(id));
    if (!s) {
        ReportError(std::string(operation) + ": no shape with id " + IdText(KeyOf(id)));
    }
    return s;
}

// Drag, collected pushes and the velocity the solver will start from, just before a step.
void PhysicsServer::Impl::PrepareDynamic(Body& b, float dt) {
    btRigidBody& rb = b.rigidBody;
    // Dividing instead of subtracting means that drag, however large, can slow a body but not
    // reverse it. At 10 m/s, a drag of 0.5 and a step of 0.02 s leave 10 / 1.01, about 9.9 m/s.
    btVector3 velocity = rb.getLinearVelocity() / (1 + b.desc.linearDrag * dt);
    btVector3 angular = rb.getAngularVelocity() / (1 + b.desc.angularDrag * dt);
    if (b.pushPending) {
        // Local pushes are turned by the rotation the body has now, not the one it had when they
        // were added.
        btQuaternion turn = rb.getWorldTransform().getRotation();
        // An impulse changes the velocity at once: 100 on a 50 kg body adds 2 m/s. Forces go to
        // Bullet instead, which spreads them over the step.
        velocity += (ToBt(b.impulseWorld) + quatRotate(turn, ToBt(b.impulseLocal))) * rb.getInvMass();
        rb.applyCentralForce(ToBt(b.forceWorld) + quatRotate(turn, ToBt(b.forceLocal)));
        // A push acts for one step; a lasting force has to be added again before each.
        b.forceWorld = b.forceLocal = b.impulseWorld = b.impulseLocal = Vec3();
        b.pushPending = false;
    }
    rb.setLinearVelocity(velocity);
    rb.setAngularVelocity(angular);
    // Predicts what Bullet will have after applying forces and gravity. Gravity is added
    // separately because Bullet puts it into the total force only inside the step: from rest, 9.81
    // over 0.02 s gives about 0.2 m/s downwards.
    b.preSolveVelocity = ToVec(velocity + (rb.getTotalForce() * rb.getInvMass() + rb.getGravity()) * dt);
}

// A body whose pose or velocity the step made non-finite would poison every body it touches.
void PhysicsServer::Impl::ResetNonFinite() {
    for (Body* b : dynamicBodies) {
        btRigidBody& rb = b->rigidBody;
        const btTransform& t = rb.getWorldTransform();
        const btQuaternion q = t.getRotation();
        if (IsFinite(ToVec(t.getOrigin())) && IsFinite(ToVec(rb.getLinearVelocity())) &&
            IsFinite(ToVec(rb.getAngularVelocity())) && IsFinite(q.x()) && IsFinite(q.y()) &&
            IsFinite(q.z()) && IsFinite(q.w())) {
            continue;
        }
        // Reported once in a body's life, while the reset below is repeated as often as needed.
        if (!b->reportedNonFinite) {
            b->reportedNonFinite = true;
            ReportError("body " + IdText(KeyOf(b->id)) +
                        " went non-finite in a step; it is put back where it was, at rest");
        }
        rb.setWorldTransform(b->lastFinite);
        // The interpolation state is reset as well, since Bullet also reads it and would bring the
        // bad values back.
        rb.setInterpolationWorldTransform(b->lastFinite);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        // CollectEvents runs next and would otherwise put a non-finite impact velocity into its
        // events.
        b->preSolveVelocity = Vec3();
        if (b->inWorld) {
            // Gives the broadphase bounds that match the restored pose.
            world.updateSingleAabb(&rb);
        }
    }
}

void PhysicsServer::Impl::Step(float dt) {
    // Cleared before the checks, so a refused step leaves no events of an earlier one to be read
    // twice.
    contactEvents.clear();
    triggerEvents.clear();
    if (!IsFinite(dt)) {
        ReportError("Step: time step is not finite");
        return;
    }
    // A paused step is no error. Touching pairs and collected pushes stay as they are for the next
    // real step.
    if (dt <= 0) {
        return;
    }
    // Pending changes are applied first, so that the step, the saved poses and the triggers all
    // start from the bodies as they now stand.
    Flush();
    for (Body* b : dynamicBodies) {
        // Saved before anything can go wrong in the step; ResetNonFinite returns to it.
        b->lastFinite = b->rigidBody.getWorldTransform();
        PrepareDynamic(*b, dt);
    }
    // Triggers take the poses their bodies have on entering the step, and must be in place before
    // Bullet looks for overlaps.
    SyncTriggers();
    ForgetTriggerPoints();
    // With no substeps allowed, Bullet makes one step of exactly dt and carries no remainder over.
    world.stepSimulation(dt, 0, dt);
    // Has to come before CollectEvents, which reads the velocities.
    ResetNonFinite();
    CollectEvents();
    // Bullet moves the bodies after it has updated the broadphase, so the bounds lag behind until
    // RefreshQueries.
    queriesStale = true;
}

// Only collects the push; PrepareDynamic applies the sum at the next step, so the velocity read
// back before then is unchanged.
void PhysicsServer::Impl::Push(BodyId id, const Vec3& v, ForceMode mode, bool local, const char* operation) {
    Body* b = FindBody(id, operation);
    if (!b) {
        return;
    }
    if (!IsFinite(v)) {
        ReportError(std::string(operation) + ": force is not finite");
        return;
    }
    // Pushing a body that is not dynamic is ignored without a report.
    if (b->desc.type != BodyType::Dynamic) {
        return;
    }
    // The two modes that ignore mass are multiplied by it here and divided again in
    // PrepareDynamic: a velocity change of 3 on 1000 kg is stored as 3000 and comes out as 3 m/s.
    // Changing the mass in between changes the result.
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

// Adds or removes the body only if that changes something, so callers need not know its present
// state. Step walks this list of plain pointers, which is why DestroyBody takes the body off it.
void PhysicsServer::Impl::SetDynamicMember(Body& b, bool dynamic) {
    auto it = std::find(dynamicBodies.begin(), dynamicBodies.end(), &b);
    if (dynamic && it == dynamicBodies.end()) {
        dynamicBodies.push_back(&b);
    } else if (!dynamic && it != dynamicBodies.end()) {
        dynamicBodies.erase(it);
    }
}

PhysicsServer::PhysicsServer() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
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

// Fails only when there is no slot left. Bad values in the description are reported and replaced,
// so the caller still gets a usable body.
BodyId PhysicsServer::CreateBody(const BodyDesc& desc) {
    // Starts without mass and on a stand-by shape; Rebuild runs at the end, once the description
    // has been cleaned.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &impl_->placeholder);
    // Bullet's damping is kept out because PrepareDynamic applies drag itself.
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
    if (!IsFinite(desc.mass) || !(desc.mass > 0) || desc.mass > kMaxBodyMass) {
        ReportError("CreateBody: mass " + std::to_string(desc.mass) + " must be above 0 and at most " +
                    std::to_string(kMaxBodyMass) + " kg; using 1 kg");
        b.desc.mass = 1;
    }
    if (!IsFinite(desc.linearDrag) || desc.linearDrag < 0 || !IsFinite(desc.angularDrag) ||
        desc.angularDrag < 0) {
        ReportError("CreateBody: drag must be zero or positive; using 0");
        // Each drag is repaired by itself: 0.3 and -1 become 0.3 and 0.
        b.desc.linearDrag = std::max(0.0f, IsFinite(desc.linearDrag) ? desc.linearDrag : 0.0f);
        b.desc.angularDrag = std::max(0.0f, IsFinite(desc.angularDrag) ? desc.angularDrag : 0.0f);
    }
    b.id = BodyId{id.index, id.generation};
    b.layerRows = &impl_->layerRows;
    // The body now holds pointers to itself, here and as Bullet's user pointer, so it must stay at
    // the same address for as long as it lives.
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
    // The body leaves the world and the step's list while it is still intact, and its slot is
    // released last. Pairs it was touching get their End events from the next step.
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
    // Forgets that code once moved the body, so the first SetPose under the new type goes through
    // its own rebuild again.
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
    // CleanPose works on a copy, and a pose it rejects leaves the body where it was.
    Pose clean = pose;
    if (!CleanPose(clean)) {
        ReportError("SetPose on body " + IdText(KeyOf(id)) + ": pose is not finite or its rotation is zero");
        return;
    }
    // Bullet places a body by its centre of mass, callers by its origin. With the centre at (0, 1,
    // 0) and no rotation, position (5, 0, 0) becomes (5, 1, 0).
    btTransform target(ToBt(clean.rotation), ToBt(clean.position + clean.rotation * b->appliedCenter));
    if (b->desc.type == BodyType::Dynamic) {
        // A jump rather than a sweep: the interpolation transform moves too, and the body keeps
        // its velocity.
        b->rigidBody.setCenterOfMassTransform(target);
    } else {
        // The first move by code changes how the body is filed, so it is rebuilt once, before the
        // new pose is set. Later moves find the flag set and skip this.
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
    // Other types ignore the call without a report: their velocity follows from how SetPose moves
    // them.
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

// The vector is in the body's own axes and is turned into world axes when the step applies it.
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
    if (!IsFinite(mass) || !(mass > 0) || mass > kMaxBodyMass) {
        ReportError("SetMass on body " + IdText(KeyOf(id)) + ": mass " + std::to_string(mass) +
                    " must be above 0 and at most " + std::to_string(kMaxBodyMass) + " kg");
        return;
    }
    b->desc.mass = mass;
    // A dirty body is still waiting for Flush, so the mass is only stored; one that is up to date
    // takes it at once.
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
    // Needs no further update, since PrepareDynamic reads it afresh each step.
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
    return b ? Impl::CenterOf(*b) : Vec3();
}

// Answers with one lookup what would take three through the separate getters.
BodyMotion PhysicsServer::GetMotion(BodyId id) const {
    const Body* b = impl_->FindBody(id, "GetMotion");
    if (!b) {
        return {};
    }
    return {ToVec(b->rigidBody.getLinearVelocity()), ToVec(b->rigidBody.getAngularVelocity()),
            Impl::CenterOf(*b)};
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
    // The flag, not the value, says that the caller's centre counts, so any finite point can be
    // chosen, the origin included. It holds until ResetCenterOfMass.
    b->hasExplicitCenter = true;
    b->explicitCenter = localCenter;
    // appliedCenter is not changed here, so SetPose goes on using the centre that Bullet's
    // transform is really based on.
    impl_->MarkDirty(*b);
}

void PhysicsServer::ResetCenterOfMass(BodyId id) {
    Body* b = impl_->FindBody(id, "ResetCenterOfMass");
    if (!b) {
        return;
    }
    // The stored centre may stay, as the cleared flag takes it out of use.
    b->hasExplicitCenter = false;
    impl_->MarkDirty(*b);
}

void PhysicsServer::Step(float dt) {
    impl_->Step(dt);
}

} // namespace engine
