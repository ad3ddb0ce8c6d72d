/*
 * Builds a set of movers once and then steers them round a closed list of points. Start grounds
 * and gathers the points and fills parallel arrays in which index i is the same mover throughout:
 * its marker, the point it left, the point ahead and its arrival radius. Update reads those
 * arrays, writes each mover's pose and advances its pair of point indices. Both indices are
 * positions in lstPoints, so that list must not shrink after Start.
 */
#include "game/world/PathMoveController.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/PathPoint.h"
#include "game/world/PathToMove.h"
#include "game/world/SetPointHeight.h"

#include <algorithm>

namespace game {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// The arrival radius is four times the mover's mean scale.
constexpr float kArrivalPerScale = 4;

} // namespace

ROTOR_REFLECT(PathMoveController) {
    ROTOR_FIELD(objsToMove, "mover templates");
    ROTOR_FIELD(onlyThisToMove, "the one object moved when there are no templates");
    ROTOR_FIELD(qtde, "number of movers");
    ROTOR_FIELD(toMove, "the movers");
    ROTOR_FIELD(lstPoints, "the loop's points");
    ROTOR_FIELD(iAtual, "per mover, the point it comes from");
    ROTOR_FIELD(iNext, "per mover, the point it heads for");
    ROTOR_FIELD(speed, "m per frame, or m/s with bodies");
    ROTOR_FIELD(turningSpeed, "turn fraction per frame, or per s with bodies");
    ROTOR_FIELD(d0, "per mover, its horizontal position, m");
    ROTOR_FIELD(d1, "per mover, its next point's horizontal position, m");
    ROTOR_FIELD(maxDistance, "per mover, the arrival radius, m");
    ROTOR_FIELD(moveRigidyBody, "move through rigid bodies");
    ROTOR_FIELD(toMoveRigidiBody, "the movers' bodies");
    ROTOR_FIELD(groundOffset, "height of the points above the ground, m");
}

void PathMoveController::Start() {
    // The points are grounded before the movers are placed and parented: spawned movers then start
    // at the corrected heights and, although they become direct children too, are not dropped
    // along with the points.
    DropChildrenOnGround(transform(), groundOffset);
    std::vector<PathPoint*> points;
    gameObject().GetComponentsInChildren(points);
    lstPoints.assign(points.begin(), points.end());
    const int n = static_cast<int>(points.size());
    const int count = std::max(0, qtde);
    toMove.assign(static_cast<size_t>(count), {});
    iAtual.assign(static_cast<size_t>(count), 0);
    iNext.assign(static_cast<size_t>(count), 0);
    d0.assign(static_cast<size_t>(count), {});
    d1.assign(static_cast<size_t>(count), {});
    maxDistance.assign(static_cast<size_t>(count), 0);
    toMoveRigidiBody.assign(static_cast<size_t>(count), {});
    if (n == 0) {
        return;
    }
    // Whole-number spacing between the starts, at least 1: 10 points and 4 movers give 2, so they
    // start at 0, 2, 4 and 6; 3 points and 5 movers give 1 and wrap to 0, 1, 2, 0, 1.
    const int spacing = std::max(1, n / std::max(1, count));
    std::vector<engine::Object*> templates;
    for (const auto& t : objsToMove) {
        if (t) {
            templates.push_back(t.Get());
        }
    }
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<size_t>(i);
        // More movers than points has no meaning; they wrap round the loop rather than leave it.
        const int s = (i * spacing) % n;
        iAtual[k] = s;
        iNext[k] = s + 1 >= n ? 0 : s + 1;
        engine::Object* mover = nullptr;
        // Templates are used in turn: two templates and five movers give 0, 1, 0, 1, 0.
        if (!templates.empty()) {
            mover =
                world().Instantiate(*templates[k % templates.size()],
                                    points[static_cast<size_t>(s)]->transform().position(), Quat::Identity());
        } else {
            mover = onlyThisToMove.Get();
        }
        if (!mover) {
            continue;
        }
        mover->transform().SetParent(&transform());
        auto* marker = mover->GetComponent<PathToMove>();
        if (!marker) {
            marker = mover->AddComponent<PathToMove>();
        }
        toMove[k] = marker;
        mover->transform().LookAt(points[static_cast<size_t>(iNext[k])]->transform().position());
        const Vec3 scale = mover->transform().localScale();
        // A mean scale of 1 gives a radius of 4 m, a mean scale of 2 gives 8 m.
        maxDistance[k] = (scale.x + scale.y + scale.z) / 3 * kArrivalPerScale;
        if (moveRigidyBody) {
            auto* body = mover->GetComponent<engine::Rigidbody>();
            // Only a body added here is made kinematic and free of gravity; one the mover already
            // has keeps its settings.
            if (!body) {
                body = mover->AddComponent<engine::Rigidbody>();
                body->useGravity = false;
                body->isKinematic = true;
            }
            toMoveRigidiBody[k] = body;
        }
    }
}

void PathMoveController::Update() {
    const int n = static_cast<int>(lstPoints.size());
    if (n == 0) {
        return;
    }
    const float dt = world().time().deltaTime;
    for (size_t i = 0; i < toMove.size(); ++i) {
        PathToMove* mover = toMove[i].Get();
        PathPoint* next = lstPoints[static_cast<size_t>(iNext[i])].Get();
        if (!mover || !next) {
            continue;
        }
        engine::Transform& t = mover->transform();
        const Vec3 p = next->transform().position();
        const Vec3 position = t.position();
        const Quat look = Quat::LookRotation(p - position, Vec3::Up());
        // Both arguments are worked out before the pose is written, so the step follows the
        // heading from before this frame's turn. With bodies the values scale with the frame time:
        // speed 5 at 0.02 s moves 0.1 m.
        if (moveRigidyBody) {
            t.SetPositionAndRotation(position + t.forward() * (speed * dt),
                                     Quat::Slerp(t.rotation(), look, turningSpeed * dt));
        } else {
            t.SetPositionAndRotation(position + t.forward() * speed,
                                     Quat::Slerp(t.rotation(), look, turningSpeed));
        }
        const Vec3 at = t.position();
        d0[i] = Vec2{at.x, at.z};
        d1[i] = Vec2{p.x, p.z};
        // Height is left out, so a mover above or below its point still arrives; the index after
        // the last point is 0, which closes the loop.
        if (Vec2::Distance(d0[i], d1[i]) < maxDistance[i]) {
            iAtual[i] = iNext[i];
            iNext[i] = iNext[i] + 1 >= n ? 0 : iNext[i] + 1;
        }
    }
}

} // namespace game
