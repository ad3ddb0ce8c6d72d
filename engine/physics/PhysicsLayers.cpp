// PhysicsServer on Bullet: collision layers and the filters that decide which pairs Bullet may test.

#include "engine/physics/PhysicsServerImpl.h"

#include <algorithm>

namespace engine {

using namespace bullet;

namespace {

// A pair needs a dynamic body or a trigger to be worth testing. Kinematic against static therefore
// passes only if one side is a trigger, and two static bodies are refused even then.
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

} // namespace

namespace bullet {

// Both layers must be in 0..31, as nothing is checked here. SetLayerCollision writes both rows, so
// the order of a and b does not matter.
bool LayersCollide(const LayerRows& rows, int a, int b) {
    return (rows[a] >> b) & 1u;
}

// The broadphase sees only the combined layers of a whole body, so children are filtered one by
// one. Shapes without an owner are let through.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* sa = static_cast<const Shape*>(a->getUserPointer());
    const auto* sb = static_cast<const Shape*>(b->getUserPointer());
    if (!sa || !sb) {
        return true;
    }
    return LayersCollide(*sa->body->layerRows, sa->desc.layer, sb->desc.layer);
}

uint32_t LayerBits(const std::vector<Shape*>& solids) {
    uint32_t bits = 0;
    for (const Shape* s : solids) {
        bits |= 1u << s->desc.layer;
    }
    return bits;
}

// Joins the rows of every layer present: bits 0b101 give rows[0] | rows[2].
uint32_t CollideMask(const LayerRows& rows, uint32_t layerBits) {
    uint32_t mask = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if ((layerBits >> layer) & 1u) {
            mask |= rows[layer];
        }
    }
    return mask;
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Each side's mask has to accept the other's group; one refusal is enough.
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
    // Triggers are exempt because they must also notice bodies that are moved by code.
    if (!trigger && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) {
        return false;
    }
    const Collidable* a = CollidableOf(o0);
    const Collidable* b = CollidableOf(o1);
    return a && b && PairAllowed(*a, *b);
}

} // namespace bullet

void PhysicsServer::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        ReportError("SetLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                    " must be in 0..31");
        return;
    }
    LayerRows& rows = impl_->layerRows;
    rows[a] = collide ? rows[a] | (1u << b) : rows[a] & ~(1u << b);
    rows[b] = collide ? rows[b] | (1u << a) : rows[b] & ~(1u << a);
    // A mask from CollideMask is a snapshot of the rows, so a changed row concerns every body.
    impl_->bodies.ForEach([&](Body& body) { impl_->MarkDirty(body); });
}

bool PhysicsServer::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        // Unlike the setter, an invalid layer is answered without a report.
        return false;
    }
    return LayersCollide(impl_->layerRows, a, b);
}

} // namespace engine
