#pragma once
// The scene's sky: a gradient drawn behind everything by the cameras that clear with ClearFlags::Skybox,
// from the horizon colour (which is also the colour such cameras fog into, so distant buildings melt into
// the sky, and the colour below the horizon, where only fogged-out ground could be) up to the zenith colour,
// with a soft glow round the sun. It also gives the scene's ambient light as a hemisphere: surfaces facing up
// get the sky's ambient, surfaces facing down the ground's, and those in between a blend, so that roofs,
// walls and overhangs read apart even out of the sun. Without an enabled Sky cameras clear to their
// background colour and RenderSettings::ambientLight lights every surface alike.

#include "engine/core/Component.h"

namespace engine {

class Sky : public Behaviour {
    ROTOR_COMPONENT(Sky, Behaviour)
public:
    Color zenithColor{0.24f, 0.42f, 0.72f, 1};       // sky colour straight up
    Color horizonColor{0.68f, 0.76f, 0.84f, 1};      // sky colour at the horizon and the fog colour
    Color ambientSkyColor{0.42f, 0.46f, 0.54f, 1};   // ambient light on surfaces facing straight up
    Color ambientGroundColor{0.22f, 0.21f, 0.2f, 1}; // ambient light on surfaces facing straight down
    Color sunGlowColor{1, 0.92f, 0.75f, 1};          // added round the sun's direction in the sky
    float sunGlowSize = 12; // angle from the sun where its glow has fallen to a third, degrees
};

} // namespace engine
