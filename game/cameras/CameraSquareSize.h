#pragma once
// Places its camera's viewport as a square in the top-right corner of the screen (the minimap), with a margin
// of 1 % of the screen on both sides.

#include "engine/core/Component.h"

namespace game {

class CameraSquareSize : public engine::Behaviour {
    ROTOR_COMPONENT(CameraSquareSize, engine::Behaviour)
public:
    float percentOfScreen = 0.15f; // width of the square as a fraction of the screen width, at scale 1

    // Places the square at scale times its set width (1 small, 2 large).
    void reScaleCamera(float scale);

    void Start();
};

} // namespace game
