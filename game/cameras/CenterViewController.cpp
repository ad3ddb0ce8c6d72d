/*
 * Passes a centring request, from a click or from the input axis polled in Update, on to the rigs
 * whose shared flag says they are active.
 */
#include "game/cameras/CenterViewController.h"

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "game/cameras/ClearviewCam.h"
#include "game/cameras/CockpitCam.h"
#include "game/cameras/OrbitCam.h"

namespace game {

ROTOR_REFLECT(CenterViewController) {
    ROTOR_METHOD(clicked);
}

void CenterViewController::clicked() {
    // The cockpit and clear-view flags are copies written in those rigs' own Update, so just after
    // a switch they can still show the previous view.
    if (CockpitCam::cockpitCamIsActive()) {
        if (auto* cockpit = world().FindObjectOfType<CockpitCam>()) {
            cockpit->centerView();
        }
    }
    if (ClearviewCam::clearCamIsActive()) {
        if (auto* clear = world().FindObjectOfType<ClearviewCam>()) {
            clear->centerView();
        }
    }
    if (OrbitCam::orbitCamIsActive()) {
        if (auto* orbit = world().FindObjectOfType<OrbitCam>()) {
            orbit->centerView();
        }
    }
}

void CenterViewController::Update() {
    if (engine::Input::GetButtonDown(CENTER_VIEW)) {
        clicked();
    }
}

} // namespace game
