#include "engine/render/Light.h"

namespace engine {

ROTOR_REFLECT(Light) {
    // Data files write it "lightType": "type" names the component in a component entry.
    t.Field<&Light::type>("lightType", "Directional (along the object's +z) or Point (from the object)");
    ROTOR_FIELD(color, "light colour");
    ROTOR_FIELD(intensity, "multiplies the colour");
    ROTOR_FIELD(range, "point lights: distance where the light has faded out, metres");
    ROTOR_FIELD(shadows, "None, Hard or Soft; kept for game code, no shadows are drawn");
}

} // namespace engine
