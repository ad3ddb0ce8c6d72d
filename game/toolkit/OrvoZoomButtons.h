#pragma once
// A zoom button of the zoomable map (instruments) made as one of the toolkit's tap-on-object buttons, so it
// sits with them above the map it zooms: it zooms one step when it starts and one for every touch that begins
// on it (see ZoomButtons).

#include "engine/core/Object.h"
#include "game/instruments/KeepScale.h"
#include "game/toolkit/ORVO_ACT_BUTTON.h"

namespace game {

class OrvoZoomButtons : public ORVO_ACT_BUTTON {
    ROTOR_COMPONENT(OrvoZoomButtons, ORVO_ACT_BUTTON)
public:
    engine::Ref<engine::Object> terrain; // the zoomable picture
    float increment = 0;                 // scale step: positive zooms in, negative out
    engine::Ref<KeepScale> waypoint;     // the waypoint marker

    // Records the picture's x-to-y scale ratio and zooms one step.
    void init() override;
    // Zooms one step.
    void onBegan() override;
    // Nothing.
    void onMoving() override {}
    // Nothing.
    void onEnded() override {}

private:
    float multiplier = 1; // the picture's x scale over its y scale
};

} // namespace game
