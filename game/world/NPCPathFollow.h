#pragma once
// A vehicle of the city traffic: every physics step it turns towards its current waypoint, drives along its
// own forward axis at a constant speed, and steps through its path's list once, in a loop or back and forth.
// A pause waypoint stops it once before it heads there; the ends of a run can tell another object.
//
// With smooth clear the vehicle's backward axis is turned onto the waypoint at once, so only a negative
// speed brings it there; with smooth set it turns gradually and drives with a positive speed.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

#include <string>

namespace game {

class NPCPath;

class NPCPathFollow : public engine::Behaviour {
    ROTOR_COMPONENT(NPCPathFollow, engine::Behaviour)
public:
    // What happens at the end of the list.
    enum class PathType { oneWay = 0, loop = 1, pingPong = 2 };

    engine::Ref<NPCPath> npcPath;         // the path followed
    PathType pathType = PathType::oneWay; // what happens at the end of the list
    float speed = 0;                      // along the own forward axis, m/s
    bool smooth = false;                  // turn gradually (true) or set the heading at once (false)
    float rotationSpeed = 0;              // gradual turn, fraction of the remaining turn per second
    int startPoint = 0;                   // start marker number; a list position once resolved
    bool reverse = false;                 // travel the list from its end towards its start
    float wayPointArrivedDistance = 0;    // arrival radius around the aim point, m
    engine::Vec3 offset;                  // added to every waypoint's position (horizontal parts), m
    bool autostartPath = false;           // start driving as soon as the follower starts
    bool pathFinished = false;            // a one-way run has ended
    bool pathStarted = false;             // driving
    int wayPointIndex = 0;                // list position of the current target
    bool stopMove = false;                // waiting at a pause
    int indexStep = 1;                    // back-and-forth step sign, +1 or -1
    bool startpointOk = false;            // the start position has been resolved
    // Read only at the ends of a run, so they come after what every step reads.
    engine::Ref<engine::Object> eventTarget; // receiver of the end-of-path message; none sends nothing
    std::string eventTargetFuncstion;        // name of that message

    // Starts driving (a one-way run that has finished stays finished).
    void StartPath();
    // Ends a pause; reached through the pause's deferred call.
    void moveAgain();
    // The end-of-path message to eventTarget, with this vehicle's object as the argument.
    void EndPath();

    void Start();
    void FixedUpdate();

private:
    void RecalcStartPoint();
    void SetPath();
    // Steps to the next list position; n is the list's length.
    void IfFinishPath(int n);
    void Move(const NPCPath& path);
};

} // namespace game

ROTOR_ENUM_NAMES(game::NPCPathFollow::PathType, "oneWay", "loop", "pingPong")
