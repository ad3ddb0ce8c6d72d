// PhysicsServer on Bullet: ray casts, on a broadphase brought up to date with every change since the step.

#include "engine/physics/PhysicsServerImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>

namespace engine {

using namespace bullet;

namespace {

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
        : closest(from, to), rayFrom_(from), rayTo_(to), from_(Translation(ToVec(from))),
          to_(Translation(ToVec(to))), layerMask_(layerMask), triggers_(triggers) {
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
        const Body& body = *c->body;
        btTransform frame = object->getWorldTransform() * Translation(body.appliedCenter).inverse();
        const btDbvt* tree = body.compound ? body.compound->getDynamicAabbTree() : nullptr;
        if (!tree) {
            for (const Shape* s : body.solids) {
                Test(*s, object, frame * ToBt(s->desc.localPose));
            }
            return true;
        }
        // A body of many shapes (a city tile of buildings): only the shapes whose bounds the ray crosses,
        // found in the compound's own tree, and tested in the body's order as all of them would be.
        btTransform toLocal = object->getWorldTransform().inverse();
        children_.clear();
        ChildBounds crossed{children_};
        btDbvt::rayTest(tree->m_root, toLocal * rayFrom_, toLocal * rayTo_, crossed);
        std::sort(children_.begin(), children_.end());
        for (int i : children_) {
            const Shape& s = *body.solids[static_cast<size_t>(i)];
            Test(s, object, frame * ToBt(s.desc.localPose));
        }
        return true;
    }

    void Test(const Shape& s, btCollisionObject* object, const btTransform& world) {
        if (!((layerMask_ >> s.desc.layer) & 1u)) {
            return;
        }
        closest.current = &s;
        btCollisionWorld::rayTestSingle(from_, to_, object, s.geometry.shape.get(), world, closest);
    }

    Closest closest;

private:
    // Collects the children of a compound whose bounds a ray crosses, by child index.
    struct ChildBounds : btDbvt::ICollide {
        explicit ChildBounds(std::vector<int>& out) : found(out) {}
        void Process(const btDbvtNode* leaf) override { found.push_back(leaf->dataAsInt); }
        std::vector<int>& found;
    };

    btVector3 rayFrom_;
    btVector3 rayTo_;
    std::vector<int> children_;
    btTransform from_;
    btTransform to_;
    uint32_t layerMask_;
    bool triggers_;
};

} // namespace

// Brings the broadphase up to date with moves made since the last step, for queries.
void PhysicsServer::Impl::RefreshQueries() {
    Flush();
    if (!queriesStale) {
        return;
    }
    SyncTriggers();
    world.updateAabbs();
    queriesStale = false;
}

bool PhysicsServer::Impl::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHit& hit,
                                  TriggerQuery triggers) {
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

bool PhysicsServer::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHit& hit,
                            TriggerQuery triggers) {
    return impl_->Raycast(ray, maxDistance, layerMask, hit, triggers);
}

} // namespace engine
