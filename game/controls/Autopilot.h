#pragma once
// Flies the helicopter it hangs from to a target pad through the same adapter inputs the HUD's stick and
// collective write (roll, pitch, yaw and the collective target), never by moving the helicopter itself. It
// switches the HUD's stick and collective off while it flies.
//
// When the engine has booted it surveys the straight route to the target with rays cast down from high above
// (a row of three, scanWidth apart, every scanSpacing metres) and makes a height envelope from it: every
// surface on the way plus clearance, widened along the route by envelopeSlope metres of height per metre of
// distance, so that the climb before an obstacle and the descent after it start early enough. It then lifts
// off vertically, turns towards the pad, climbs along the envelope, cruises, slows down to a hover over the
// pad and settles onto it. Every loop is closed on what it measures (height, vertical speed, attitude,
// heading, ground speed); the collective adds a feed-forward of the lift the weight and the attitude need,
// worked out from the flight model's own figures. The tuning of each aircraft lives in its template
// "Autopilot/" + identifier.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Rigidbody;
}

namespace game {

class Aircraft;
class ChopperController;

// What the autopilot is doing.
enum class AutopilotPhase {
    waiting, // the engine boots, or there is no target yet
    liftOff, // straight up from the start pad
    cruise,  // along the route, above the envelope
    descend, // over the pad, coming down onto it
    landed   // touched down; the collective is down
};

} // namespace game

ROTOR_ENUM_NAMES(game::AutopilotPhase, "waiting", "liftOff", "cruise", "descend", "landed")

namespace game {

class Autopilot : public engine::Behaviour {
    ROTOR_COMPONENT(Autopilot, engine::Behaviour)
public:
    engine::Ref<engine::Object> target; // the pad to land on, set by whoever starts the flight

    float cruiseSpeed = 15;          // ground speed of the cruise, m/s
    float brakeAcceleration = 1.2;   // deceleration planned for the approach, m/s^2
    float positionGain = 0.3;        // ground speed asked per metre from the pad near it, 1/s
    float maxClimbRate = 5;          // fastest climb, m/s
    float maxDescentRate = 4;        // fastest descent, m/s
    float landingSpeed = 1;          // sink rate of the last metres, m/s
    float flareHeight = 8;           // height above the pad where the sink slows to landingSpeed, m
    float heightGain = 0.5;          // vertical speed asked per metre of height error, 1/s
    float collectiveGain = 0.1;      // share of the hover lift added per m/s of vertical speed error
    float collectiveIntegral = 0.05; // share of the hover lift added per m of accumulated vertical error
    float speedGain = 0.5;           // acceleration asked per m/s of ground speed error, 1/s
    float maxPitch = 20;             // steepest nose-down or nose-up attitude, degrees
    float maxBank = 8;               // steepest bank, degrees
    float attitudeGain = 0.08;       // roll and pitch input per degree of attitude error
    float maxAttitudeInput = 0.6;    // largest roll and pitch input, degrees per physics step
    float headingGain = 0.03;        // yaw input per degree of heading error
    float maxYawInput = 0.5;         // largest yaw input, degrees per physics step
    float liftOffHeight = 10;        // height above the start before the aircraft moves off, m
    float clearance = 35;            // height kept above everything on the route, m
    float envelopeSlope = 0.15;      // spread of every obstacle along the route, m of height per m
    float scanSpacing = 10;          // distance between two rows of survey rays, m
    float scanWidth = 15;            // distance of the side rays from the route, m
    float scanTop = 2000;            // height the survey rays start from, m
    float captureRadius = 3;         // horizontal distance to the pad under which the descent starts, m
    float probeRange = 150;          // reach of the side rays that measure the closest approach, m

    AutopilotPhase phase = AutopilotPhase::waiting; // what it is doing now
    float flightTime = 0;                           // time from lift-off to touchdown (or until now), s
    float closestApproach = 0; // least horizontal distance to anything beside the aircraft so far, m
    float targetHeight = 0;    // height it flies to now, m
    float envelopeTop = 0;     // highest point of the envelope over the route, m

    void Awake();
    void Start();
    void FixedUpdate();

private:
    // The distance along a ray to the first collider that is not the helicopter's own, within range; false
    // when there is none.
    bool CastPastOwn(engine::Ray ray, float range, float& distance) const;
    // The height of the highest surface under a point, ignoring the helicopter; -infinity when none.
    float SurfaceUnder(float x, float z) const;
    // Casts the survey rays and builds the envelope.
    void Survey();
    // The envelope at a distance along the route, m.
    float EnvelopeAt(float along) const;
    // Side rays from the aircraft: keeps closestApproach.
    void Probe();
    // The collective for a vertical speed, with the lift the weight and attitude need.
    void FlyVertical(float wantedClimb, float dt);
    // Attitude and heading for a wanted ground velocity (horizontal, world).
    void FlyHorizontal(const engine::Vec3& wantedVelocity, float wantedHeading, bool turn);
    bool IsOwn(const engine::Transform* t) const;

    engine::Ref<Aircraft> aircraft_;
    engine::Ref<ChopperController> chopper_;
    engine::Ref<engine::Rigidbody> body_;
    engine::Vec3 start_;          // where the route begins (the aircraft at the survey), world m
    engine::Vec3 routeDirection_; // unit horizontal direction of the route
    float routeLength_ = 0;       // horizontal length of the route, m
    std::vector<float> envelope_; // envelope height every scanSpacing metres along the route, m
    float collectiveTrim_ = 0;    // the integral part of the collective
    float heading_ = 0;           // heading held when it does not turn, degrees
    float probeClock_ = 0;        // time since the last side rays, s
};

} // namespace game
