#pragma once
// A marker on the zoomable map picture that keeps one size on screen whatever the picture's zoom: its scale
// is the inverse of its parent's, divided by size.

#include "engine/core/Component.h"

namespace game {

class KeepScale : public engine::Behaviour {
    ROTOR_COMPONENT(KeepScale, engine::Behaviour)
public:
    float size = 10; // divides the inverse of the parent's scale

    // Sets the marker's x and y scale from its parent's; z is left alone.
    void updateScale();
};

} // namespace game
