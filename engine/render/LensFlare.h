#pragma once
// Lens flares: a flare asset is a set of additive sprites strung along the line from a light's place on the
// screen through the screen centre; the LensFlare component shows one on its object with a brightness. It
// shows only while its point is on screen and in front of the camera.

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/render/Texture.h"

#include <memory>
#include <vector>

namespace engine {

struct FlareElement {
    float axisPosition = 0;       // 0 at the light, 1 at the screen centre, 2 mirrored beyond it
    float size = 0.1f;            // edge length, fraction of the viewport height
    Color color = Color::White(); // tint
};

class Flare : public Asset {
public:
    std::shared_ptr<Texture> texture;                   // sprite image; null draws a soft white dot
    std::vector<FlareElement> elements{FlareElement{}}; // one sprite at the light unless set
};

class LensFlare : public Behaviour {
    ROTOR_COMPONENT(LensFlare, Behaviour)
public:
    float brightness = 1;         // multiplies every element's colour; sizes grow with it too
    Color color = Color::White(); // tint over every element
    std::shared_ptr<Flare> flare; // the flare shown; null shows nothing
    bool directional = false;     // a light at infinity along the object's -forward (the sun)
};

} // namespace engine
