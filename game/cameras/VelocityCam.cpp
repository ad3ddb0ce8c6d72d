/*
 * Plants the main camera near the aircraft and turns it to follow the pass. A repeating search
 * fills aircraft, Update plants once when the rig becomes active, and Reposition then schedules
 * itself again after each planting. Update places the camera each frame from CurrentPosition, so
 * Reposition only has to change that point.
 */
#include "game/cameras/VelocityCam.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/cameras/ViewClearance.h"
#include "game/common/TakeOff.h"
#include "game/flight/Aircraft.h"

#include <cmath>

namespace game {

ROTOR_REFLECT(VelocityCam) {
    ROTOR_FIELD(fowardDistance, "base distance of the planted camera, m");
    ROTOR_FIELD(ResetTimeSeconds, "seconds between plantings");
    ROTOR_FIELD(TargetAeroplane, "the Aircraft on the rig's root object");
    ROTOR_FIELD(CurrentPosition, "the planted point, m");
    ROTOR_FIELD(Velocity, "small offset added to the planted point, m");
    ROTOR_FIELD(aircraft, "the aircraft found in the scene");
    ROTOR_FIELD(ctdVelocityCam, "frames shown since the rig became active");
    ROTOR_METHOD(findAircraft);
    ROTOR_METHOD(Reposition);
}

void VelocityCam::Start() {
    SwitchOffOwnCamera();
    TargetAeroplane = transform().root().gameObject().GetComponent<Aircraft>();
    Velocity = {kOffset, kOffset, 0};
    InvokeRepeating("findAircraft", kSearchPeriod, kSearchPeriod);
}

void VelocityCam::findAircraft() {
    aircraft = world().FindObjectOfType<Aircraft>();
    if (aircraft) {
        CancelInvoke("findAircraft");
        // Set together with aircraft, which Update waits for, so the first planting after the
        // search already uses these values.
        fowardDistance = kFoundDistance;
        ResetTimeSeconds = kFoundResetTime;
    }
}

void VelocityCam::Update() {
    if (!CameraActive || !TargetAeroplane) {
        if (ctdVelocityCam != 0) {
            // Reposition does not look at CameraActive, so its pending call has to be cancelled
            // here, or the hidden rig would go on moving the main camera. The zeroed count makes
            // the next activation plant at once.
            CancelInvoke("Reposition");
        }
        ctdVelocityCam = 0;
        return;
    }
    if (!aircraft) {
        return;
    }
    if (ctdVelocityCam == 0) {
        Reposition();
    }
    ++ctdVelocityCam;
    if (engine::Camera* main = engine::Camera::main()) {
        // A planted point inside a building or behind one moves in front of it, towards the aircraft.
        main->transform().SetPosition(ClearViewPoint(aircraft->transform().position(),
                                                     CurrentPosition + Velocity,
                                                     aircraft->GetComponent<engine::Rigidbody>()));
        main->transform().LookAt(aircraft->transform());
    }
}

void VelocityCam::Reposition() {
    if (!aircraft) {
        return;
    }
    engine::Random& random = engine::Random::Global();
    float d = fowardDistance;
    // With fowardDistance 8 the drawn distance lies between 8 and 17.6 m. That puts the camera 24
    // to 52.8 m ahead, or 96 to 211.2 m after take-off, with 8 to 17.6 m to one side and 12 to
    // 26.4 m up along the aircraft's own axes.
    float a = d + random.Range(0.0f, 1.2f * d);
    int b = random.Range(0, 100);
    int c = random.Range(0, 200);
    float k = TakeOff::alreadyTakeOff() ? kAheadAfterTakeOff : kAhead;
    const engine::Transform& t = aircraft->transform();
    engine::Vec3 p = t.position() + t.forward() * (k * a);
    // An even draw plants on the right, an odd one on the left.
    p += t.right() * (c % 2 == 0 ? a : -a);
    p += t.up() * (kAbove * a);
    // Never below the aircraft: a banked or rolled aircraft can turn "above" downwards.
    float lowest = t.position().y + kLowest;
    if (p.y < lowest) {
        p.y = lowest;
    }
    CurrentPosition = p;
    if (engine::Camera* main = engine::Camera::main()) {
        main->transform().SetPosition(p);
    }
    if (b % 2 == 1) {
        Velocity.x = -Velocity.x;
    }
    if (std::fmod(a, 2.0f) != 0) {
        Velocity.y = -Velocity.y;
    }
    // A single delayed call that renews itself, so a changed ResetTimeSeconds takes effect from
    // the next planting.
    Invoke("Reposition", ResetTimeSeconds);
}

} // namespace game
