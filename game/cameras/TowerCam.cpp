/*
 * Finds an aircraft once, then places the rig above it in each frame while CameraActive is set.
 * The search runs even while the rig is inactive, so the target is usually known before the view
 * is shown.
 */
#include "game/cameras/TowerCam.h"

#include "engine/core/World.h"
#include "game/flight/Aircraft.h"
#include "game/flight/CenterOfGravity.h"

namespace game {

ROTOR_REFLECT(TowerCam) {
    ROTOR_FIELD(altitudeY, "height above the centre of gravity, m");
    ROTOR_FIELD(aircraft, "the aircraft found in the scene");
    ROTOR_FIELD(center, "its centre-of-gravity marker");
}

void TowerCam::Update() {
    if (Aircraft* watched = aircraft.Get()) {
        if (CameraActive) {
            // Without a marker the aircraft's own origin stands in for the centre of gravity.
            engine::Vec3 below = center ? center->transform().position() : watched->transform().position();
            transform().SetPositionAndRotation(below + engine::Vec3{0, altitudeY, 0}, kStraightDown);
        }
        return;
    }
    // The frame that finds the aircraft does not move the rig; following starts with the next
    // Update.
    aircraft = world().FindObjectOfType<Aircraft>();
    if (aircraft) {
        center = aircraft->GetComponentInChildren<CenterOfGravity>();
    }
}

} // namespace game
