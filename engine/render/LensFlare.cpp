/*
 * Lists the LensFlare component's four fields with their descriptions for reflection; a Flare's
 * texture and elements are not among them.
 */
#include "engine/render/LensFlare.h"

namespace engine {

ROTOR_REFLECT(LensFlare) {
    ROTOR_FIELD(brightness, "multiplies every element's colour; sizes grow with it too");
    ROTOR_FIELD(color, "tint over every element");
    ROTOR_FIELD(flare, "the flare shown; none shows nothing");
    ROTOR_FIELD(directional, "a light at infinity along the object's -forward (the sun)");
}

} // namespace engine
