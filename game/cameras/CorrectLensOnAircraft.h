#pragma once
// Applies the brightness of the nearest CorrectLens above it to the lens flare on its object every 0.4 s
// and after every change of view; with changeFlare it also shows the big flare within 100 m of the flare
// camera and the small one further away, and no flare while that camera is zoomed away from field of view
// 60.

#include "engine/core/Component.h"
#include "engine/render/LensFlare.h"

#include <memory>

namespace game {

class CorrectLens;

class CorrectLensOnAircraft : public engine::Behaviour {
    ROTOR_COMPONENT(CorrectLensOnAircraft, engine::Behaviour)
public:
    std::shared_ptr<engine::Flare> flareBig;   // flare shown within kBigFlareDistance of the flare camera
    std::shared_ptr<engine::Flare> flareSmall; // flare shown further away
    bool changeFlare = false;                  // swap the flares by distance and zoom

    static constexpr float kPeriod = 0.4f;          // seconds between two updates
    static constexpr float kBigFlareDistance = 100; // the big flare shows closer than this, m

    // Brings the flare's brightness (and with changeFlare its asset) up to date.
    void changeBrightness();

    // Engine hook: start.
    void Start();

private:
    engine::Ref<engine::LensFlare> lens;
    engine::Ref<CorrectLens> correctLens;
};

} // namespace game
