#pragma once
// A waypoint of a traffic path: a marker child of the path named "WayPoint_<n>". A pause waypoint makes
// the next follower that heads for it wait first; the one wait is shared by every follower of the path
// until a follower reaches the waypoint after it.

#include "engine/core/Component.h"

namespace game {

class WayPoint : public engine::Behaviour {
    ROTOR_COMPONENT(WayPoint, engine::Behaviour)
public:
    bool isPausePoint = false;    // a follower waits once before it heads for this waypoint
    float pauseTime = 0;          // length of that wait, seconds of game time
    bool alreadyStopHere = false; // the wait has been taken and not re-armed yet; shared by all followers

    // Hides the marker: waypoints are invisible in play.
    void Start();
};

} // namespace game
