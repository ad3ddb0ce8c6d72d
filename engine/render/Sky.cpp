/*
 * Registers the sky's six fields with the reflection system, each with a description of its
 * meaning; the default values sit in the class, and no colour is computed here.
 */
#include "engine/render/Sky.h"

namespace engine {

ROTOR_REFLECT(Sky) {
    ROTOR_FIELD(zenithColor, "sky colour straight up");
    ROTOR_FIELD(horizonColor, "sky colour at the horizon; cameras drawing the sky fog into it");
    ROTOR_FIELD(ambientSkyColor, "ambient light on surfaces facing straight up");
    ROTOR_FIELD(ambientGroundColor, "ambient light on surfaces facing straight down");
    ROTOR_FIELD(sunGlowColor, "added round the sun's direction in the sky");
    ROTOR_FIELD(sunGlowSize, "angle from the sun where its glow has fallen to a third, degrees");
}

} // namespace engine
