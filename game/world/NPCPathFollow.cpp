/*
 * Drives an object from waypoint to waypoint in fixed steps. The start is resolved once, as soon
 * as the path's list has entries, and driving begins on a later step if StartPath was called. Move
 * then steers and advances the object, and on arrival IfFinishPath picks the next target and
 * reports the end of a run through EndPath. The waypoint list and the pause marks on its waypoints
 * belong to the path, not to the follower.
 */
#include "game/world/NPCPathFollow.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "game/world/NPCPath.h"
#include "game/world/WayPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using engine::Quat;
using engine::Vec3;

ROTOR_REFLECT(NPCPathFollow) {
    ROTOR_FIELD(npcPath, "the path followed");
    ROTOR_FIELD(pathType, "oneWay, loop or pingPong");
    ROTOR_FIELD(speed, "along the forward axis, m/s");
    ROTOR_FIELD(smooth, "turn gradually instead of at once");
    ROTOR_FIELD(rotationSpeed, "gradual turn, fraction per second");
    ROTOR_FIELD(startPoint, "start marker number, then a list position");
    ROTOR_FIELD(reverse, "travel from the end of the list");
    ROTOR_FIELD(wayPointArrivedDistance, "arrival radius, m");
    ROTOR_FIELD(offset, "added to every waypoint, m");
    ROTOR_FIELD(eventTarget, "receiver of the end-of-path message");
    ROTOR_FIELD(eventTargetFuncstion, "name of the end-of-path message");
    ROTOR_FIELD(autostartPath, "start driving at once");
    ROTOR_FIELD(pathFinished, "a one-way run has ended");
    ROTOR_FIELD(pathStarted, "driving");
    ROTOR_FIELD(wayPointIndex, "list position of the target");
    ROTOR_FIELD(stopMove, "waiting at a pause");
    ROTOR_FIELD(indexStep, "back-and-forth step sign");
    ROTOR_FIELD(startpointOk, "start resolved");
    ROTOR_METHOD(StartPath);
    ROTOR_METHOD(moveAgain);
    ROTOR_METHOD(EndPath);
}

void NPCPathFollow::Start() {
    if (autostartPath) {
        StartPath();
    }
}

void NPCPathFollow::StartPath() {
    pathStarted = true;
}

void NPCPathFollow::moveAgain() {
    stopMove = false;
}

// Sent once by a one-way run, on each lap of a loop and at both ends of a back-and-forth run;
// without a target nothing is sent.
void NPCPathFollow::EndPath() {
    if (eventTarget) {
        eventTarget->SendMessage(eventTargetFuncstion, &gameObject());
    }
}

// A step either resolves the start or moves, never both. Waiting for a filled list lets the path's
// own Start run later than this one.
void NPCPathFollow::FixedUpdate() {
    // Resolved once a step: hundreds of vehicles do this every step.
    NPCPath* path = npcPath.Get();
    if (pathStarted && !pathFinished && startpointOk) {
        if (path) {
            Move(*path);
        }
    } else if (path && !path->arrayOfWayPoint.empty() && !startpointOk) {
        RecalcStartPoint();
    }
}

// Turns startPoint from a marker number into a list position, so it must run only once; the flag
// is set first even if the marker is missing.
void NPCPathFollow::RecalcStartPoint() {
    startpointOk = true;
    if (startPoint > 0) {
        const std::string marker = "WayPoint_" + std::to_string(startPoint) + "_ref";
        engine::Transform* ref = npcPath->transform().Find(marker);
        if (!ref) {
            engine::Log::Error("NPCPathFollow: " + name() + " finds no start marker \"" + marker +
                               "\" on path " + npcPath->name() + "; starting from the beginning");
            startPoint = 0;
        } else {
            const Vec3 at = ref->position();
            const auto& list = npcPath->arrayOfWayPoint;
            int best = 0;
            float bestDistance = std::numeric_limits<float>::infinity();
            // Only even list positions are candidates, and on equal distances the earlier one
            // wins.
            for (size_t i = 0; i < list.size(); i += 2) {
                if (!list[i]) {
                    continue;
                }
                const float d = Vec3::Distance(list[i]->transform().position(), at);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<int>(i);
                }
            }
            startPoint = best;
        }
    }
    SetPath();
}

// A startPoint above 0 overrides the end of the list chosen by reverse; 0 counts as none.
void NPCPathFollow::SetPath() {
    if (reverse) {
        wayPointIndex = static_cast<int>(npcPath->arrayOfWayPoint.size()) - 1;
    }
    if (startPoint > 0) {
        wayPointIndex = startPoint;
    }
}

// Expects startpointOk to be set. An index outside the list costs one step, spent on setting it
// again.
void NPCPathFollow::Move(const NPCPath& path) {
    const auto& list = path.arrayOfWayPoint;
    const int n = static_cast<int>(list.size());
    if (wayPointIndex < 0 || wayPointIndex >= n) {
        SetPath();
        return;
    }
    WayPoint* w = list[static_cast<size_t>(wayPointIndex)].Get();
    if (!w) {
        return;
    }
    // The pause begins when the waypoint becomes the target, not on reaching it. Without the mark
    // it would start again on the step after moveAgain.
    if (w->isPausePoint && !w->alreadyStopHere) {
        stopMove = true;
        w->alreadyStopHere = true;
        Invoke("moveAgain", w->pauseTime);
    }
    if (stopMove) {
        return;
    }

    engine::Transform& t = transform();
    const float dt = world().time().deltaTime;
    const Vec3 position = t.position();
    Quat rotation = t.rotation();
    Vec3 aim = w->transform().position() + offset;
    // Steering and arrival ignore height, so offset.y has no effect.
    aim.y = position.y;
    const Vec3 toAim = aim - position;
    const float sqrDistance = toAim.SqrLength();
    // At the exact aim there is no direction to turn to, so the heading is kept.
    if (sqrDistance > 0) {
        // A step of 0.02 s at rotationSpeed 5 closes 0.1 of the remaining turn; the cap at 1
        // prevents overshoot. The direct turn points the backward axis at the aim, so it needs a
        // negative speed: -9 moves 0.18 m towards it.
        rotation = smooth ? Quat::Slerp(rotation, Quat::LookRotation(toAim, Vec3::Up()),
                                        std::min(dt * rotationSpeed, 1.0f))
                          : Quat::FromToRotation(Vec3::Back(), toAim.Normalized());
    }
    if (std::sqrt(sqrDistance) <= wayPointArrivedDistance) {
        // Clearing the mark on the entry before this one, wrapping from 0 to the last, lets it
        // pause again on the next lap.
        const int before = wayPointIndex == 0 ? n - 1 : wayPointIndex - 1;
        if (WayPoint* previous = list[static_cast<size_t>(before)].Get()) {
            previous->alreadyStopHere = false;
        }
        IfFinishPath(n);
    }
    // One change of the pose: the turn, then the drive along the turned forward axis.
    t.SetPositionAndRotation(position + rotation.Normalized() * Vec3::Forward() * (speed * dt), rotation);
}

void NPCPathFollow::IfFinishPath(int n) {
    switch (pathType) {
    case PathType::oneWay: {
        wayPointIndex += reverse ? -1 : 1;
        if (reverse ? wayPointIndex <= 0 : wayPointIndex >= n) {
            // Both flags change before the message goes out, so its receiver sees the run as
            // ended.
            pathFinished = true;
            pathStarted = false;
            EndPath();
        }
        break;
    }
    case PathType::loop: {
        // In reverse, index 0 is the turning limit and not a target: five entries run 4, 3, 2, 1,
        // then 4 again.
        if (reverse) {
            if (--wayPointIndex <= 0) {
                wayPointIndex = n - 1;
                EndPath();
            }
        } else if (++wayPointIndex >= n) {
            wayPointIndex = 0;
            EndPath();
        }
        break;
    }
    // Needs at least two entries for both turning indices to be valid. Five entries driven forward
    // give the targets 0, 1, 2, 3, 4, 3, 2, 1, 1, 2.
    case PathType::pingPong: {
        const int step = reverse ? -indexStep : indexStep;
        wayPointIndex += step;
        if (step > 0 && wayPointIndex >= n) {
            indexStep = -indexStep;
            wayPointIndex = n - 2;
            EndPath();
        } else if (step < 0 && wayPointIndex <= 0) {
            indexStep = -indexStep;
            wayPointIndex = 1;
            EndPath();
        }
        break;
    }
    }
}

} // namespace game
