#pragma once
// Keeps its object in the corner of an orthographic camera's view: whenever the camera's size changes, the
// object moves to (-size, its y, size).

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace game {

class GPSDistance : public engine::Behaviour {
    ROTOR_COMPONENT(GPSDistance, engine::Behaviour)
public:
    engine::Ref<engine::Camera> camera; // the orthographic camera followed

    void Update();

private:
    float ortoSize = 0; // the camera's size last seen, m
};

} // namespace game
