/*
 * Compares the shared cockpit flag with the state last applied and, only when they differ,
 * switches the two object lists in opposite directions.
 */
#include "game/cameras/CockpitEnable.h"

#include "game/cameras/CockpitCam.h"

namespace game {

ROTOR_REFLECT(CockpitEnable) {
    ROTOR_FIELD(listEnable, "active only in the cockpit view");
    ROTOR_FIELD(listDisable, "active only outside the cockpit view");
}

void CockpitEnable::Start() {
    // Records the state without touching the lists, so the scene's objects must already match it;
    // the first swap comes with the first change.
    isCockpitActive = CockpitCam::cockpitCamIsActive();
}

void CockpitEnable::Update() {
    bool cockpit = CockpitCam::cockpitCamIsActive();
    if (cockpit == isCockpitActive) {
        return;
    }
    for (const engine::Ref<engine::Object>& o : listEnable) {
        if (o) {
            o->SetActive(cockpit);
        }
    }
    for (const engine::Ref<engine::Object>& o : listDisable) {
        if (o) {
            o->SetActive(!cockpit);
        }
    }
    isCockpitActive = cockpit;
}

} // namespace game
