#pragma once
// The zoomable minimap: a terrain picture (zoomed by ZoomButtons or OrvoZoomButtons), a helicopter pin that
// turns with the helicopter, a waypoint pin and a red line from the helicopter pin to the waypoint pin. It
// follows the object tagged "Player", looked up every frame until there is one.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"

namespace game {

class Minimap : public engine::Behaviour {
    ROTOR_COMPONENT(Minimap, engine::Behaviour)
public:
    engine::Ref<engine::Object> mask;        // made active when the map starts
    engine::Ref<engine::Object> terrain;     // the picture
    engine::Ref<engine::Object> playerPin;   // the helicopter pin
    engine::Ref<engine::Object> waypointPin; // the waypoint pin

    static constexpr const char* PLAYER_TAG = "Player"; // tag of the helicopter this map follows
    static constexpr float LINE_WIDTH = 0.1125f;        // width of the red line at both ends, m

    void Start();
    void LateUpdate();

private:
    engine::Ref<engine::Object> airplane;           // the helicopter followed
    engine::Ref<engine::LineRenderer> lineRenderer; // the red line, made on this object
};

} // namespace game
