#pragma once
// A zoom button of the zoomable map, for the HUD's UI buttons to call: each step adds increment to the
// picture's x scale (and the matching share to y, keeping the ratio found at init), between the limits 1
// and 6, then resizes the waypoint marker.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/instruments/KeepScale.h"

namespace game {

class ZoomButtons : public engine::Behaviour {
    ROTOR_COMPONENT(ZoomButtons, engine::Behaviour)
public:
    engine::Ref<engine::Object> terrain; // the zoomable picture
    float increment = 0;                 // scale step: positive zooms in, negative out
    engine::Ref<KeepScale> waypoint;     // the waypoint marker

    static constexpr float MIN_SCALE = 1; // a zoom out stops when it would reach this x scale
    static constexpr float MAX_SCALE = 6; // a zoom in stops once the x scale has passed this

    // Records the picture's x-to-y scale ratio and zooms one step.
    void init();
    // Zooms one step.
    void onBegan();

    // One zoom step of the picture by increment with that x-to-y ratio; the marker follows. Shared with the
    // toolkit's zoom buttons.
    static void ZoomStep(engine::Object* terrain, float increment, float multiplier, KeepScale* waypoint);
    // The picture's x scale over its y scale (1 without a picture).
    static float ScaleRatio(const engine::Object* terrain);

private:
    float multiplier = 1; // the picture's x scale over its y scale
};

} // namespace game
