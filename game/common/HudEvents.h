#pragma once
// What the HUD's controls ask of the views. Controls and cameras sit side by side above the flight model, so
// neither includes the other: a control raises one of these (game::Event<T>::Raise) and the camera that
// serves it listens.

namespace game {

// The throttle pad's button was pressed: the camera switcher steps to its next rig.
struct CameraStepRequested {};

// The map-size button was pressed: the minimap goes small (the set square, half the orthographic size) or
// large (twice the square, twice the orthographic size).
struct MapSizeToggled {
    bool smallSize = true; // the new size is the small one
};

} // namespace game
