// PhysicsServer on Bullet: collisions between a body of many shapes (a city tile of buildings) and one
// other shape, visiting only the children the other shape reaches.

#include "engine/physics/PhysicsServerImpl.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <algorithm>

namespace engine {
namespace bullet {

namespace {

// Bullet's own compound algorithm keeps one slot per child for every touching pair and walks all of them
// twice a step, which costs a moving body over a tile of a thousand buildings a thousand visits a step. This
// one keeps only the children near the other shape, in child order, and does the same work in the same
// order for them: refresh their contact points, run the children the compound's tree finds around the other
// shape (creating their algorithms in the order the tree yields them), then drop those it has left.
class NearChildrenAlgorithm : public btActivatingCollisionAlgorithm {
public:
    NearChildrenAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                          const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          bool swapped)
        : btActivatingCollisionAlgorithm(info, body0, body1), swapped_(swapped), shared_(info.m_manifold),
          revision_(CompoundOf(swapped ? body1 : body0).getUpdateRevision()) {}

    ~NearChildrenAlgorithm() override { DropAll(); }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* otherWrap = swapped_ ? body0 : body1;
        const btCompoundShape& compound = CompoundOf(compoundWrap);
        if (compound.getUpdateRevision() != revision_) {
            DropAll();
            revision_ = compound.getUpdateRevision();
        }
        if (compound.getNumChildShapes() == 0) {
            return;
        }
        RefreshPoints(result);

        Visit visit{*this, compoundWrap, otherWrap, info, result};
        btScalar reach = result->m_closestPointDistanceThreshold;
        if (const btDbvt* tree = compound.getDynamicAabbTree()) {
            btTransform inCompound =
                compoundWrap->getWorldTransform().inverse() * otherWrap->getWorldTransform();
            btVector3 lo, hi;
            otherWrap->getCollisionShape()->getAabb(inCompound, lo, hi);
            btVector3 grow(reach, reach, reach);
            const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(lo - grow, hi + grow);
            tree->collideTVNoStackAlloc(tree->m_root, bounds, stack_, visit);
        } else {
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                visit.Child(i);
            }
        }
        DropLeft(compound, compoundWrap, otherWrap);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1; // continuous collision is not used
    }

    void getAllContactManifolds(btManifoldArray& out) override {
        for (const Near& n : near_) {
            n.algorithm->getAllContactManifolds(out);
        }
    }

private:
    struct Near {
        int child = 0;                             // index in the compound
        btCollisionAlgorithm* algorithm = nullptr; // owned
    };

    // Runs one child found near the other shape.
    struct Visit : btDbvt::ICollide {
        Visit(NearChildrenAlgorithm& owner, const btCollisionObjectWrapper* compoundWrap,
              const btCollisionObjectWrapper* otherWrap, const btDispatcherInfo& info,
              btManifoldResult* result)
            : owner(owner), compoundWrap(compoundWrap), otherWrap(otherWrap), info(info), result(result) {}

        void Process(const btDbvtNode* leaf) override { Child(leaf->dataAsInt); }

        void Child(int index) {
            const btCompoundShape& compound = CompoundOf(compoundWrap);
            const btCollisionShape* shape = compound.getChildShape(index);
            btTransform world = compoundWrap->getWorldTransform() * compound.getChildTransform(index);
            btVector3 lo0, hi0, lo1, hi1;
            shape->getAabb(world, lo0, hi0);
            btScalar reach = result->m_closestPointDistanceThreshold;
            btVector3 grow(reach, reach, reach);
            otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), lo1, hi1);
            if (gCompoundChildShapePairCallback &&
                !gCompoundChildShapePairCallback(otherWrap->getCollisionShape(), shape)) {
                return;
            }
            if (!TestAabbAgainstAabb2(lo0 - grow, hi0 + grow, lo1, hi1)) {
                return;
            }
            btCollisionObjectWrapper childWrap(compoundWrap, shape, compoundWrap->getCollisionObject(), world,
                                               -1, index);
            btCollisionAlgorithm* algorithm = nullptr;
            bool temporary = reach > 0;
            if (temporary) {
                algorithm = owner.m_dispatcher->findAlgorithm(&childWrap, otherWrap, nullptr,
                                                              BT_CLOSEST_POINT_ALGORITHMS);
            } else {
                algorithm = owner.AlgorithmFor(index, &childWrap, otherWrap);
            }
            bool first = result->getBody0Internal() == compoundWrap->getCollisionObject();
            const btCollisionObjectWrapper* kept = first ? result->getBody0Wrap() : result->getBody1Wrap();
            if (first) {
                result->setBody0Wrap(&childWrap);
                result->setShapeIdentifiersA(-1, index);
            } else {
                result->setBody1Wrap(&childWrap);
                result->setShapeIdentifiersB(-1, index);
            }
            algorithm->processCollision(&childWrap, otherWrap, info, result);
            if (first) {
                result->setBody0Wrap(kept);
            } else {
                result->setBody1Wrap(kept);
            }
            if (temporary) {
                owner.Free(algorithm);
            }
        }

        NearChildrenAlgorithm& owner;
        const btCollisionObjectWrapper* compoundWrap;
        const btCollisionObjectWrapper* otherWrap;
        const btDispatcherInfo& info;
        btManifoldResult* result;
    };

    static const btCompoundShape& CompoundOf(const btCollisionObjectWrapper* wrap) {
        return *static_cast<const btCompoundShape*>(wrap->getCollisionShape());
    }

    // The algorithm kept for a child, made on its first visit.
    btCollisionAlgorithm* AlgorithmFor(int child, const btCollisionObjectWrapper* childWrap,
                                       const btCollisionObjectWrapper* otherWrap) {
        auto at = std::lower_bound(near_.begin(), near_.end(), child,
                                   [](const Near& n, int index) { return n.child < index; });
        if (at == near_.end() || at->child != child) {
            at = near_.insert(at, {child, m_dispatcher->findAlgorithm(childWrap, otherWrap, shared_,
                                                                      BT_CONTACT_POINT_ALGORITHMS)});
        }
        return at->algorithm;
    }

    void Free(btCollisionAlgorithm* algorithm) {
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }

    void DropAll() {
        for (const Near& n : near_) {
            Free(n.algorithm);
        }
        near_.clear();
    }

    // Contact points of earlier steps follow the bodies' new poses (or go when they drifted apart).
    void RefreshPoints(btManifoldResult* result) {
        for (const Near& n : near_) {
            manifolds_.resize(0);
            n.algorithm->getAllContactManifolds(manifolds_);
            for (int m = 0; m < manifolds_.size(); ++m) {
                if (manifolds_[m]->getNumContacts()) {
                    result->setPersistentManifold(manifolds_[m]);
                    result->refreshContactPoints();
                    result->setPersistentManifold(nullptr);
                }
            }
        }
        manifolds_.resize(0);
    }

    // Drops the children whose bounds no longer meet the other shape's, in child order.
    void DropLeft(const btCompoundShape& compound, const btCollisionObjectWrapper* compoundWrap,
                  const btCollisionObjectWrapper* otherWrap) {
        btVector3 lo1, hi1;
        otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), lo1, hi1);
        auto kept = near_.begin();
        for (const Near& n : near_) {
            btVector3 lo0, hi0;
            compound.getChildShape(n.child)->getAabb(
                compoundWrap->getWorldTransform() * compound.getChildTransform(n.child), lo0, hi0);
            if (TestAabbAgainstAabb2(lo0, hi0, lo1, hi1)) {
                *kept++ = n;
            } else {
                Free(n.algorithm);
            }
        }
        near_.erase(kept, near_.end());
    }

    bool swapped_;                 // the compound is the pair's second object
    btPersistentManifold* shared_; // the manifold the children share, if the pair was given one
    int revision_;                 // the compound's update revision the kept children belong to
    std::vector<Near> near_;       // by child index
    btManifoldArray manifolds_;    // scratch
    btNodeStack stack_;            // scratch for the tree walk
};

template <bool Swapped>
struct NearChildrenCreate : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        // From the heap rather than the dispatcher's pool, whose blocks are sized for Bullet's own
        // algorithms; the dispatcher frees what is not from its pool back to the heap.
        void* memory = btAlignedAlloc(sizeof(NearChildrenAlgorithm), 16);
        return new (memory) NearChildrenAlgorithm(info, body0, body1, Swapped);
    }
};

} // namespace

void UseNearChildren(btCollisionDispatcher& dispatcher) {
    static NearChildrenCreate<false> compoundFirst;
    static NearChildrenCreate<true> compoundSecond;
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        if (other == COMPOUND_SHAPE_PROXYTYPE) {
            continue; // two compounds: Bullet's own pairs their trees and keeps only touching children
        }
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &compoundFirst);
        dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &compoundSecond);
    }
}

} // namespace bullet
} // namespace engine
