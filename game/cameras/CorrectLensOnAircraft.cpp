/*
 * Start looks up the flare and the CorrectLens once, and the repeating changeBrightness then
 * copies the latest brightness across. Distance and field of view are read from the CorrectLens as
 * well, so nothing is measured here.
 */
#include "game/cameras/CorrectLensOnAircraft.h"

#include "engine/core/Object.h"
#include "game/cameras/CorrectLens.h"

namespace game {

ROTOR_REFLECT(CorrectLensOnAircraft) {
    ROTOR_FIELD(flareBig, "flare shown within 100 m of the flare camera");
    ROTOR_FIELD(flareSmall, "flare shown further away");
    ROTOR_FIELD(changeFlare, "swap the flares by distance and zoom");
    ROTOR_METHOD(changeBrightness);
}

void CorrectLensOnAircraft::Start() {
    lens = GetComponent<engine::LensFlare>();
    if (!lens) {
        return;
    }
    InvokeRepeating("changeBrightness", kPeriod, kPeriod);
    // The search begins at the parent, so a CorrectLens on this very object is passed over.
    if (engine::Transform* parent = transform().parent()) {
        correctLens = parent->gameObject().GetComponentInParent<CorrectLens>();
    }
    if (correctLens) {
        lens->brightness = correctLens->flareBrightness;
    }
}

void CorrectLensOnAircraft::changeBrightness() {
    if (!lens || !correctLens) {
        return;
    }
    lens->brightness = correctLens->flareBrightness;
    if (!changeFlare) {
        return;
    }
    lens->flare = correctLens->distance < kBigFlareDistance ? flareBig : flareSmall;
    // An exact comparison that overrides the choice just made: even 59.9 degrees hides the flare.
    if (correctLens->cameraFieldofView != CorrectLens::kPlainFieldOfView) {
        lens->flare = nullptr;
    }
}

} // namespace game
