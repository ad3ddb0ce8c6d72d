/*
 * Flies the helicopter it hangs from to the pad by writing throttle, nose, aileron and rudder
 * inputs. Awake switches the player's controls off and Start finds the parts it steers; the flight
 * runs in FixedUpdate, which moves the phase only forwards: waiting, liftOff, cruise, descend,
 * landed. The first step with a target and a running engine surveys the route and builds a height
 * envelope, which the cruise follows. Each flying phase picks a wanted climb and ground velocity,
 * and FlyVertical and FlyHorizontal turn these into inputs from the body's measured motion. Side
 * rays record the closest approach but steer nothing.
 */
#include "game/controls/Autopilot.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/controls/JoystickManche.h"
#include "game/controls/ThrottleController.h"
#include "game/flight/Aircraft.h"
#include "game/flight/ChopperController.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

// Side rays of the closest-approach measure, and how often they are cast.
constexpr int kProbeRays = 8;
constexpr float kProbePeriod = 1; // s
// Height above the aircraft's root where the side rays start (the middle of the cabin), m.
constexpr float kProbeHeight = 1.5f;
// Below this horizontal speed the aircraft counts as hovering over the pad, m/s.
constexpr float kHoverSpeed = 1;
// Closer to the pad than this (horizontally) the heading is held rather than turned towards it, m.
constexpr float kHoldHeadingRadius = 30;
// The share of the hover lift the accumulated vertical error may add or take away.
constexpr float kTrimLimit = 0.3f;
// Where the survey rays stop below the start height, m.
constexpr float kSurveyDepth = 1000;

// Compass-style heading in degrees: 0 along +z, 90 along +x, which is why x comes first in atan2.
// The height part of the direction is ignored.
float HeadingOf(const engine::Vec3& direction) {
    return std::atan2(direction.x, direction.z) * engine::kRad2Deg;
}

std::string Metres(float value) {
    return std::to_string(static_cast<int>(std::lround(value)));
}

} // namespace

ROTOR_REFLECT(Autopilot) {
    ROTOR_FIELD(target, "the pad to land on");
    ROTOR_FIELD(cruiseSpeed, "ground speed of the cruise, m/s");
    ROTOR_FIELD(brakeAcceleration, "deceleration planned for the approach, m/s^2");
    ROTOR_FIELD(positionGain, "ground speed asked per metre from the pad near it, 1/s");
    ROTOR_FIELD(maxClimbRate, "fastest climb, m/s");
    ROTOR_FIELD(maxDescentRate, "fastest descent, m/s");
    ROTOR_FIELD(landingSpeed, "sink rate of the last metres, m/s");
    ROTOR_FIELD(flareHeight, "height above the pad where the sink slows to landingSpeed, m");
    ROTOR_FIELD(heightGain, "vertical speed asked per metre of height error, 1/s");
    ROTOR_FIELD(collectiveGain, "share of the hover lift added per m/s of vertical speed error");
    ROTOR_FIELD(collectiveIntegral, "share of the hover lift added per m of accumulated vertical error");
    ROTOR_FIELD(speedGain, "acceleration asked per m/s of ground speed error, 1/s");
    ROTOR_FIELD(maxPitch, "steepest nose-down or nose-up attitude, degrees");
    ROTOR_FIELD(maxBank, "steepest bank, degrees");
    ROTOR_FIELD(attitudeGain, "roll and pitch input per degree of attitude error");
    ROTOR_FIELD(maxAttitudeInput, "largest roll and pitch input, degrees per physics step");
    ROTOR_FIELD(headingGain, "yaw input per degree of heading error");
    ROTOR_FIELD(maxYawInput, "largest yaw input, degrees per physics step");
    ROTOR_FIELD(liftOffHeight, "height above the start before the aircraft moves off, m");
    ROTOR_FIELD(clearance, "height kept above everything on the route, m");
    ROTOR_FIELD(envelopeSlope, "spread of every obstacle along the route, m of height per m");
    ROTOR_FIELD(scanSpacing, "distance between two rows of survey rays, m");
    ROTOR_FIELD(scanWidth, "distance of the side rays from the route, m");
    ROTOR_FIELD(scanTop, "height the survey rays start from, m");
    ROTOR_FIELD(captureRadius, "horizontal distance to the pad under which the descent starts, m");
    ROTOR_FIELD(probeRange, "reach of the side rays that measure the closest approach, m");
    ROTOR_FIELD(phase, "what it is doing now");
    ROTOR_FIELD(flightTime, "time from lift-off to touchdown, s");
    ROTOR_FIELD(closestApproach, "least horizontal distance to anything beside the aircraft, m");
    ROTOR_FIELD(targetHeight, "height it flies to now, m");
    ROTOR_FIELD(envelopeTop, "highest point of the envelope over the route, m");
}

void Autopilot::Awake() {
    // The pilot's stick and collective would overwrite every input. Switched off before they start, so the
    // collective's hint never runs and never counts a cycle the player did not see.
    for (JoystickManche* stick : world().FindObjectsOfType<JoystickManche>()) {
        stick->SetEnabled(false);
    }
    for (ThrottleController* collective : world().FindObjectsOfType<ThrottleController>()) {
        collective->SetEnabled(false);
    }
}

void Autopilot::Start() {
    aircraft_ = GetComponentInParent<Aircraft>();
    chopper_ = GetComponentInParent<ChopperController>();
    body_ = GetComponentInParent<engine::Rigidbody>();
    if (!aircraft_ || !chopper_ || !body_) {
        engine::Log::Error("Autopilot on \"" + name() +
                           "\": it needs an Aircraft, a ChopperController and a Rigidbody on the helicopter "
                           "it hangs from; it does nothing");
        SetEnabled(false);
        return;
    }
    // Starts at the reach of the side rays, so the minimum taken in Probe stays there when nothing
    // is ever hit.
    closestApproach = probeRange;
}

// Own means the Aircraft's transform or one below it, so the helicopter's own parts do not count
// as obstacles. Null is not own.
bool Autopilot::IsOwn(const engine::Transform* t) const {
    const engine::Transform& root = aircraft_->transform();
    return t && (t == &root || t->IsChildOf(root));
}

// Finds the first hit that is not the helicopter itself, with distance measured from the ray's
// first origin. If an own part is hit at 2 m, the ray starts again at 2.01 m; a wall 5 m further
// on is then reported at 7.01 m. On false, distance is left as it was.
bool Autopilot::CastPastOwn(engine::Ray ray, float range, float& distance) const {
    float travelled = 0;
    engine::RaycastHit hit;
    while (travelled < range &&
           engine::Physics::Raycast(ray, range - travelled, engine::kDefaultRaycastLayers, hit)) {
        const engine::Transform* what = hit.collider ? &hit.collider->transform() : hit.transform;
        // The collider's transform and the one the hit reports may differ, so either of them being
        // the helicopter's is enough to pass through.
        if (!IsOwn(what) && !IsOwn(hit.transform)) {
            distance = travelled + hit.distance;
            return true;
        }
        // Through the helicopter itself and on.
        const float step = hit.distance + 0.01f;
        ray.origin = ray.GetPoint(step);
        travelled += step;
    }
    return false;
}

// World height of the topmost foreign surface at this point: with scanTop 300 and a hit after 280
// m it is 20. Where nothing is hit the result is minus infinity, which loses every max it enters.
float Autopilot::SurfaceUnder(float x, float z) const {
    float distance = 0;
    return CastPastOwn({{x, scanTop, z}, engine::Vec3::Down()}, scanTop + kSurveyDepth, distance)
               ? scanTop - distance
               : -INFINITY;
}

void Autopilot::Survey() {
    start_ = aircraft_->transform().position();
    const engine::Vec3 goal = target->transform().position();
    engine::Vec3 route{goal.x - start_.x, 0, goal.z - start_.z};
    routeLength_ = route.Length();
    // A pad straight above or below the start gives a route of length 0; a fixed direction then
    // avoids dividing by zero.
    routeDirection_ = routeLength_ > 0 ? route * (1 / routeLength_) : engine::Vec3::Forward();
    const engine::Vec3 side{routeDirection_.z, 0, -routeDirection_.x};
    const float spacing = std::max(scanSpacing, 1.0f);
    // A 95 m route with rows 10 m apart gets 10 + 1 = 11 rows. The last one is clamped to 95 m
    // below, so the pad itself is surveyed. There is always at least one row, which max_element at
    // the end relies on.
    const size_t rows = static_cast<size_t>(std::ceil(routeLength_ / spacing)) + 1;
    std::vector<float> surface(rows, -INFINITY);
    for (size_t i = 0; i < rows; ++i) {
        const engine::Vec3 at =
            start_ + routeDirection_ * std::min(static_cast<float>(i) * spacing, routeLength_);
        for (float offset : {-scanWidth, 0.0f, scanWidth}) {
            const engine::Vec3 p = at + side * offset;
            surface[i] = std::max(surface[i], SurfaceUnder(p.x, p.z));
        }
        // The lower of the two end heights serves as a floor, so a row whose rays hit nothing
        // still has a finite height.
        surface[i] = std::max(surface[i], std::min(start_.y, goal.y));
    }
    // Every surface plus clearance, spread both ways along the route by the slope.
    const float fall = envelopeSlope * spacing;
    envelope_.assign(rows, 0);
    float running = -INFINITY;
    for (size_t i = 0; i < rows; ++i) {
        running = std::max(surface[i] + clearance, running - fall);
        envelope_[i] = running;
    }
    running = -INFINITY;
    for (size_t i = rows; i-- > 0;) {
        running = std::max(surface[i] + clearance, running - fall);
        envelope_[i] = std::max(envelope_[i], running);
    }
    envelopeTop = *std::max_element(envelope_.begin(), envelope_.end());
}

float Autopilot::EnvelopeAt(float along) const {
    if (envelope_.empty()) {
        return start_.y + clearance;
    }
    // Must be the same spacing as in Survey, or the rows would be read at the wrong places.
    const float spacing = std::max(scanSpacing, 1.0f);
    // Progress behind the start or past the pad uses the first or last row. At 34 m with 10 m
    // spacing the place is 3.4, so rows 3 and 4 are compared.
    const float place = engine::Clamp(along / spacing, 0, static_cast<float>(envelope_.size() - 1));
    // The higher of the two rows around the point, so that nothing between them is missed.
    const size_t below = static_cast<size_t>(place);
    const size_t above = std::min(below + 1, envelope_.size() - 1);
    return std::max(envelope_[below], envelope_[above]);
}

void Autopilot::Probe() {
    const engine::Vec3 origin = aircraft_->transform().position() + engine::Vec3{0, kProbeHeight, 0};
    for (int i = 0; i < kProbeRays; ++i) {
        // Rays leave level, 45 degrees apart, in fixed world directions that do not turn with the
        // aircraft.
        const float angle = static_cast<float>(i) * (360.0f / kProbeRays) * engine::kDeg2Rad;
        float distance = 0;
        if (CastPastOwn({origin, {std::sin(angle), 0, std::cos(angle)}}, probeRange, distance)) {
            closestApproach = std::min(closestApproach, distance);
        }
    }
}

void Autopilot::FlyVertical(float wantedClimb, float dt) {
    const float mass = body_->mass;
    const float weight = mass * -engine::Physics::gravity().y;
    // A tilted rotor lifts less, so the collective is raised by 1 / up.y. The floor of 0.5,
    // reached at 60 degrees of tilt, keeps that correction to a factor of two and the divisor
    // above zero.
    const float upright = std::max(aircraft_->transform().up().y, 0.5f);
    const float torque = std::max(chopper_->EngineTorque, 1.0f);
    // The lift that holds the height at this attitude, as a collective.
    const float hover = (weight + chopper_->fallG) / (torque * upright);
    const float error = wantedClimb - body_->velocity.y;
    // The trim builds up over steps and carries on from one phase to the next, taking out a steady
    // error that the proportional part alone would leave. The clamp stops it from growing without
    // end while the wanted climb cannot be reached.
    collectiveTrim_ =
        engine::Clamp(collectiveTrim_ + collectiveIntegral * error * dt, -kTrimLimit, kTrimLimit);
    // With hover 0.5, a gain of 0.1, 2 m/s too little climb and no trim, the share is 1.2 and the
    // throttle 0.6.
    const float share = 1 + collectiveGain * error + collectiveTrim_;
    aircraft_->setThrottle(engine::Clamp01(hover * share));
}

void Autopilot::FlyHorizontal(const engine::Vec3& wantedVelocity, float wantedHeading, bool turn) {
    const engine::Transform& t = aircraft_->transform();
    const engine::Vec3 euler = t.eulerAngles();
    const float heading = euler.y;
    // Euler angles may come as 350 for 10 degrees the other way; DeltaAngle brings them to the
    // signed range around 0 that the attitude errors need.
    const float pitch = engine::DeltaAngle(0, euler.x);    // positive nose down
    const float bankLeft = engine::DeltaAngle(0, euler.z); // positive right side up
    const float headingRad = heading * engine::kDeg2Rad;
    const engine::Vec3 forward{std::sin(headingRad), 0, std::cos(headingRad)};
    const engine::Vec3 right{forward.z, 0, -forward.x};
    const engine::Vec3 velocity{body_->velocity.x, 0, body_->velocity.z};
    // Acceleration asked: closes the speed error and holds the wanted speed against the drag.
    const engine::Vec3 accel = (wantedVelocity - velocity) * speedGain + wantedVelocity * body_->drag;
    const float g = -engine::Physics::gravity().y;
    // Tilting by atan(a / g) gives a level acceleration a while the lift carries the weight: 3
    // m/s^2 needs about 17 degrees nose down. Braking gives a negative value, nose up.
    const float wantedPitch = engine::Clamp(
        std::atan2(engine::Vec3::Dot(accel, forward), g) * engine::kRad2Deg, -maxPitch, maxPitch);
    // The minus sign is there because bank is counted positive to the left, while the acceleration
    // is taken along the right.
    const float wantedBankLeft =
        engine::Clamp(-std::atan2(engine::Vec3::Dot(accel, right), g) * engine::kRad2Deg, -maxBank, maxBank);
    aircraft_->inputNose =
        engine::Clamp(attitudeGain * (wantedPitch - pitch), -maxAttitudeInput, maxAttitudeInput);
    aircraft_->inputAileron =
        engine::Clamp(attitudeGain * (wantedBankLeft - bankLeft), -maxAttitudeInput, maxAttitudeInput);
    // Without turn the last heading stays the goal, so the nose does not swing about when the
    // direction to a very near pad changes quickly.
    if (turn) {
        heading_ = wantedHeading;
    }
    // DeltaAngle takes the shorter way round: from 350 to 10 it is +20, not -340.
    aircraft_->inputRudder =
        engine::Clamp(headingGain * engine::DeltaAngle(heading, heading_), -maxYawInput, maxYawInput);
}

void Autopilot::FixedUpdate() {
    if (!target || !chopper_->engineRunning) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    const engine::Vec3 position = aircraft_->transform().position();
    const engine::Vec3 goal = target->transform().position();
    const engine::Vec3 toGoal{goal.x - position.x, 0, goal.z - position.z};
    const float distance = toGoal.Length();
    // Runs once, from where the aircraft stands when the engine is first found running. The switch
    // below then handles liftOff in the same step.
    if (phase == AutopilotPhase::waiting) {
        Survey();
        heading_ = aircraft_->transform().eulerAngles().y;
        phase = AutopilotPhase::liftOff;
    }
    // Inputs are cleared on every step from touchdown on, and flightTime no longer grows.
    if (phase == AutopilotPhase::landed) {
        aircraft_->setThrottle(0);
        aircraft_->inputNose = aircraft_->inputAileron = aircraft_->inputRudder = 0;
        return;
    }
    flightTime += dt;
    probeClock_ += dt;
    if (probeClock_ >= kProbePeriod) {
        probeClock_ = 0;
        Probe();
    }
    // Signed progress along the surveyed route; sideways drift does not count.
    const float along = engine::Vec3::Dot(position - start_, routeDirection_);
    const float towards = HeadingOf(toGoal);
    const bool turn = distance > kHoldHeadingRadius;
    switch (phase) {
    case AutopilotPhase::liftOff: {
        targetHeight = std::max(start_.y + liftOffHeight, position.y);
        // Climbs at the full rate while asking for zero ground speed, so any drift is braked, and
        // already turns towards the pad if it is far enough away.
        FlyVertical(maxClimbRate, dt);
        FlyHorizontal(engine::Vec3::Zero(), towards, turn);
        if (position.y >= start_.y + liftOffHeight) {
            phase = AutopilotPhase::cruise;
        }
        break;
    }
    case AutopilotPhase::cruise: {
        targetHeight = EnvelopeAt(along);
        const float below = targetHeight - position.y;
        const float climb = engine::Clamp(heightGain * below, -maxDescentRate, maxClimbRate);
        FlyVertical(climb, dt);
        // Far below the envelope it climbs first and moves on slowly.
        const float allowed = engine::Clamp01(1 - below / std::max(clearance, 1.0f));
        // The root is the speed from which the planned braking stops exactly at the pad: 2 m/s^2
        // over 100 m allows 20 m/s. Close in, that curve drops too steeply to follow, and the
        // linear term gives the smaller speed, easing to zero.
        const float speed = std::min(
            {cruiseSpeed * allowed, std::sqrt(2 * brakeAcceleration * distance), positionGain * distance});
        const engine::Vec3 wanted = distance > 0 ? toGoal * (speed / distance) : engine::Vec3::Zero();
        FlyHorizontal(wanted, towards, turn);
        const engine::Vec3 v = body_->velocity;
        // Both conditions are needed: near the pad but still fast, the aircraft would drift off it
        // while sinking.
        if (distance < captureRadius && std::sqrt(v.x * v.x + v.z * v.z) < kHoverSpeed) {
            phase = AutopilotPhase::descend;
        }
        break;
    }
    case AutopilotPhase::descend: {
        targetHeight = goal.y;
        const float above = position.y - goal.y;
        // Above the flare the sink shrinks with height but never below landingSpeed, so the
        // descent cannot stall short of the pad.
        const float sink = above > flareHeight
                               ? engine::Clamp(heightGain * above, landingSpeed, maxDescentRate)
                               : landingSpeed;
        FlyVertical(-sink, dt);
        // Steers back over the pad in proportion to the offset: 2 m off with a gain of 0.2 asks
        // for 0.4 m/s. The heading is held.
        FlyHorizontal(toGoal * positionGain, towards, false);
        // The flag is read only in this phase, so standing on the ground before lift-off does not
        // end the flight.
        if (ChopperController::isLanded()) {
            phase = AutopilotPhase::landed;
            engine::Log::Info("Autopilot: " + aircraft_->gameObject().name() + " touched down " +
                              Metres(engine::Vec3::Distance(position, goal)) + " m from the target after " +
                              std::to_string(flightTime) + " s; closest approach " + Metres(closestApproach) +
                              " m, route top " + Metres(envelopeTop) + " m");
        }
        break;
    }
    default:
        break;
    }
}

} // namespace game
