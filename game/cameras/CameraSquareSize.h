#pragma once
// Places its camera's viewport as a square in the top-right corner of the screen (the minimap), with a margin
// of 1 % of the screen on both sides; the HUD's map-size button (MapSizeToggled) switches it between its
// small and large size.

#include "engine/core/Component.h"

namespace game {

class CameraSquareSize : public engine::Behaviour {
    ROTOR_COMPONENT(CameraSquareSize, engine::Behaviour)
public:
    float percentOfScreen = 0.15f; // width of the square as a fraction of the screen width, at scale 1

    // Places the square at scale times its set width (1 small, 2 large).
    void reScaleCamera(float scale);

    // Listens for the map-size button of the HUD.
    void Awake();
    void Start();

private:
    // Places the square at its small or large size and halves or doubles the camera's orthographic size.
    void Toggle(bool smallSize);
};

} // namespace game
