// PhysicsServer on Bullet: contact and trigger events, from the manifolds Bullet leaves after a step.

#include "engine/physics/PhysicsServerImpl.h"

#include <algorithm>

namespace engine {

using namespace bullet;

namespace {

// Walks from the innermost wrapper out through its parents until a collision shape carries a user
// pointer, and gives that shape's slot index. The result is 0 when nothing in the chain has one,
// which PointShape reads as a point that names no shape.
int ShapeIndexOf(const btCollisionObjectWrapper* wrapper) {
    for (; wrapper; wrapper = wrapper->m_parent) {
        if (const void* user = wrapper->getCollisionShape()->getUserPointer()) {
            return static_cast<int>(static_cast<const Shape*>(user)->id.index);
        }
    }
    return 0;
}

} // namespace

namespace bullet {

// Stamps both shape indices into the point while the wrappers still exist; afterwards the manifold
// knows only its two bodies. PointShape turns the indices back into ids once the step is over.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                    const btCollisionObjectWrapper* wrapper1, int, int) {
    point.m_index0 = ShapeIndexOf(wrapper0);
    point.m_index1 = ShapeIndexOf(wrapper1);
    return false;
}

} // namespace bullet

// Moves the trigger objects of moving bodies onto their bodies.
void PhysicsServer::Impl::SyncTriggers() {
    for (Shape* s : triggers) {
        if (Moves(*s->body)) {
            // A trigger has a collision object of its own, so Bullet does not carry it along; its
            // pose is the body's frame times the shape's local pose.
            s->triggerObject->object.setWorldTransform(Frame(*s->body) * ToBt(s->desc.localPose));
        }
    }
}

// Bullet keeps contact points from earlier steps while a pair still overlaps; with no contact response to
// push the shapes apart, a trigger's old points would outlive the overlap. Triggers start each step
// afresh.
void PhysicsServer::Impl::ForgetTriggerPoints() {
    // The manifolds themselves stay with the dispatcher. The step fills them again if the shapes
    // still overlap, and CollectEvents skips those left empty, which is what ends the pair.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const Collidable* c0 = CollidableOf(m->getBody0());
        const Collidable* c1 = CollidableOf(m->getBody1());
        if ((c0 && c0->trigger) || (c1 && c1->trigger)) {
            m->clearManifold();
        }
    }
}

// Velocity a body had going into the last step's solver.
Vec3 PhysicsServer::Impl::ImpactVelocity(const Body& b) const {
    // After the step a dynamic body's velocity already includes the solver's response, so the
    // value saved by PrepareDynamic is used to tell how hard the hit was.
    return b.desc.type == BodyType::Dynamic ? b.preSolveVelocity : ToVec(b.rigidBody.getLinearVelocity());
}

Vec3 PhysicsServer::Impl::VelocityOf(BodyId id) const {
    // A pair can outlive its bodies, so EmitEnd may ask for one already destroyed; that counts as
    // standing still and is no error.
    const Body* b = bodies.Find(KeyOf(id));
    return b ? ToVec(b->rigidBody.getLinearVelocity()) : Vec3();
}

// The shape a contact point names, or the only solid shape of the collidable when it names none.
ShapeId PhysicsServer::Impl::PointShape(int index, const Collidable& c) const {
    if (c.trigger) {
        return c.trigger->id;
    }
    // An index names a slot without its generation, so the slot may by now be empty or hold
    // another body's shape; the owner check below rejects both.
    SlotKey key = index > 0 ? shapes.KeyAt(static_cast<uint32_t>(index)) : SlotKey();
    if (const Shape* s = shapes.Find(key); s && s->body == c.body) {
        return s->id;
    }
    // With several solids there is no telling which one was touched, so the id stays empty.
    return c.body->solids.size() == 1 ? c.body->solids[0]->id : ShapeId();
}

uint64_t PhysicsServer::Impl::ShapeUserData(ShapeId id) const {
    const Shape* s = shapes.Find(KeyOf(id));
    return s ? s->desc.userData : 0;
}

// Takes a non-empty run of manifolds sharing one key, merges their points into one list of the
// deepest, records the pair in next and emits a single Begin event.
void PhysicsServer::Impl::EmitBegin(const ManifoldRef* first, const ManifoldRef* last,
                                    std::vector<PairState>& next) {
    ContactEvent e;
    std::array<ShapeContactPoint, kMaxContactPoints> deepest{};
    for (const ManifoldRef* m = first; m != last; ++m) {
        for (int i = 0; i < m->manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = m->manifold->getContactPoint(i);
            ShapeContactPoint cp;
            // Bullet's normal points from its second object towards its first. When key order
            // reversed the two, the other contact point and the negated normal keep the result
            // pointing from b towards a.
            cp.point = ToVec(m->swapped ? p.m_positionWorldOnA : p.m_positionWorldOnB);
            cp.normal = ToVec(m->swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
            cp.separation = p.getDistance();
            cp.shapeA = PointShape(m->swapped ? p.m_index1 : p.m_index0, *m->a);
            cp.shapeB = PointShape(m->swapped ? p.m_index0 : p.m_index1, *m->b);
            // Keep the deepest points, sorted.
            int at = std::min(e.pointCount, kMaxContactPoints - 1);
            // Separation is negative in penetration, so smaller is deeper. A full list turns away
            // a point no deeper than its last one; otherwise that last one is overwritten.
            if (e.pointCount == kMaxContactPoints && cp.separation >= deepest[at].separation) {
                continue;
            }
            // Insertion from the back: with -0.03 and -0.01 held and room left, -0.02 moves -0.01
            // to place 2 and lands in place 1.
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
    // When both sides are triggers nothing is flipped, and the one with the lower key plays the
    // trigger.
    const Collidable& sideA = flip ? b : a;
    const Collidable& sideB = flip ? a : b;
    state.bodyA = sideA.body->id;
    state.bodyB = sideB.body->id;
    state.bodyUserA = sideA.body->desc.userData;
    state.bodyUserB = sideB.body->desc.userData;
    ShapeId deepA = e.pointCount > 0 ? deepest[0].shapeA : ShapeId();
    ShapeId deepB = e.pointCount > 0 ? deepest[0].shapeB : ShapeId();
    // The points were recorded in key order, so their shapes need the same flip as the bodies.
    state.shapeA = flip ? deepB : deepA;
    state.shapeB = flip ? deepA : deepB;
    state.shapeUserA = ShapeUserData(state.shapeA);
    state.shapeUserB = ShapeUserData(state.shapeB);
    // Pairs arrive here in key order, which keeps next sorted for the merge of the following step.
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

// Relies on EmitBegin having placed the trigger on side A of the state.
TriggerEvent PhysicsServer::Impl::TriggerEventOf(const PairState& s, ContactPhase phase) {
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

// Fills only what the saved state knows; points and relative velocity are left to the caller.
void PhysicsServer::Impl::FillContactEvent(const PairState& s, ContactPhase phase, ContactEvent& e) {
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

// Ids and user data come from the state saved at Begin, so the End event is complete even if a
// body or shape has since been destroyed.
void PhysicsServer::Impl::EmitEnd(const PairState& s) {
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
void PhysicsServer::Impl::CollectEvents() {
    // Merges two lists sorted by key. If P and Q touched before and Q and R touch now, P gets an
    // End, Q is carried over without an event and R gets a Begin.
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
        // Ordering by key makes a pair look the same whichever object Bullet happened to list
        // first.
        bool swapped = c1->key < c0->key;
        const Collidable* a = swapped ? c1 : c0;
        const Collidable* b = swapped ? c0 : c1;
        manifolds.push_back({PairKey{a->key, b->key}, m, swapped, a, b});
    }
    // One pair may own several manifolds; sorting brings them together, and a stable sort leaves
    // them in the dispatcher's order.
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
            // The old state is kept as it was, so End will name the shapes that were deepest at
            // Begin.
            next.push_back(touching[old++]);
        } else {
            EmitBegin(&manifolds[i], manifolds.data() + end, next);
        }
        i = end;
    }
    // Whatever is left sorts after the last touching pair and has therefore separated.
    for (; old < touching.size(); ++old) {
        EmitEnd(touching[old]);
    }
    touching.swap(next);
}

const std::vector<ContactEvent>& PhysicsServer::GetContactEvents() const {
    // The list holds the events of the latest Step call and is emptied as the next one starts,
    // even one refused for its time step.
    return impl_->contactEvents;
}

const std::vector<TriggerEvent>& PhysicsServer::GetTriggerEvents() const {
    return impl_->triggerEvents;
}

} // namespace engine
