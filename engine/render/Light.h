#pragma once
// Lights. A directional light shines along its object's forward (+z) axis everywhere; a point light shines
// from its object's position and fades out at its range. The brightest enabled directional light lights the
// scene together with the ambient light (the scene's Sky's, or RenderSettings::ambientLight without one);
// the point lights nearest the main camera (up to four) add to it.

#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional, Point };
// Whether the light casts real-time shadows: the brightest directional light does on the quality levels that
// draw them (QualitySettings::shadows), within RenderSettings::shadowDistance of each camera.
enum class LightShadows { None, Hard, Soft };

} // namespace engine

ROTOR_ENUM_NAMES(engine::LightType, "Directional", "Point")
ROTOR_ENUM_NAMES(engine::LightShadows, "None", "Hard", "Soft")

namespace engine {

class Light : public Behaviour {
    ROTOR_COMPONENT(Light, Behaviour)
public:
    LightType type = LightType::Directional;   // directional or point
    Color color = Color::White();              // light colour
    float intensity = 1;                       // multiplies the colour
    float range = 10;                          // point lights: distance where the light has faded out, metres
    LightShadows shadows = LightShadows::None; // casts real-time shadows (Hard and Soft draw the same)
};

} // namespace engine
