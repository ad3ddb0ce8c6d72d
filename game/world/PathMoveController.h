#pragma once
// Moves a fixed number of objects round a closed loop of points for ever: the path object's PathPoint
// children (in hierarchy order) are the loop. When it starts it drops the points onto the ground, spreads the
// movers evenly over the points and turns each towards the point after its own; every frame each mover
// drives along its forward axis, turns towards its next point and moves on to the following one once it is
// horizontally within its arrival radius. Moving transforms is per frame (no frame-time factor); moving
// rigid bodies is per second.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {
class Rigidbody;
}

namespace game {

class PathPoint;
class PathToMove;

class PathMoveController : public engine::Behaviour {
    ROTOR_COMPONENT(PathMoveController, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Object>> objsToMove; // mover templates; none: onlyThisToMove
    engine::Ref<engine::Object> onlyThisToMove;          // the one existing object moved otherwise
    int qtde = 1;                                        // number of movers
    std::vector<engine::Ref<PathToMove>> toMove;         // the movers, built at start
    std::vector<engine::Ref<PathPoint>> lstPoints;       // the loop's points in hierarchy order
    std::vector<int> iAtual;                             // per mover, the point it comes from
    std::vector<int> iNext;                              // per mover, the point it heads for
    float speed = 1;                                     // m per frame (transforms) or m/s (bodies)
    float turningSpeed = 0.01f;                          // turn fraction per frame (transforms) or per s
    std::vector<engine::Vec2> d0;                        // per mover, its (x, z) last frame, m
    std::vector<engine::Vec2> d1;                        // per mover, its next point's (x, z), m
    std::vector<float> maxDistance;                      // per mover, the arrival radius, m
    bool moveRigidyBody = false;                         // move through rigid bodies, per second
    std::vector<engine::Ref<engine::Rigidbody>> toMoveRigidiBody; // the movers' bodies with moveRigidyBody
    float groundOffset = 0;                                       // height of the points above the ground, m

    void Start();
    void Update();
};

} // namespace game
