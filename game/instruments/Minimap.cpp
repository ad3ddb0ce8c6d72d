/*
 * Draws the map's moving parts each frame. Until the tagged object is found, LateUpdate spends its
 * frame on the lookup and on making the line; after that it turns the pin and moves the line's
 * points.
 */
#include "game/instruments/Minimap.h"

#include "engine/core/World.h"
#include "engine/math/Quat.h"

#include <memory>

namespace game {

ROTOR_REFLECT(Minimap) {
    ROTOR_FIELD(mask, "made active when the map starts");
    ROTOR_FIELD(terrain, "the picture");
    ROTOR_FIELD(playerPin, "the helicopter pin");
    ROTOR_FIELD(waypointPin, "the waypoint pin");
}

void Minimap::Start() {
    if (mask) {
        mask->SetActive(true);
    }
}

void Minimap::LateUpdate() {
    if (!airplane) {
        airplane = world().FindWithTag(PLAYER_TAG);
        // Tested apart from the aircraft, so repeated lookups add one line renderer, not one per
        // frame.
        if (!lineRenderer) {
            lineRenderer = gameObject().AddComponent<engine::LineRenderer>();
            lineRenderer->material = std::make_shared<engine::Material>("Diffuse", engine::Color::Red());
            lineRenderer->SetColors(engine::Color::Red(), engine::Color::Red());
            lineRenderer->SetWidth(LINE_WIDTH, LINE_WIDTH);
            lineRenderer->SetPositionCount(3);
        }
        return;
    }
    if (playerPin) {
        const float roll = airplane->transform().localEulerAngles().z;
        playerPin->transform().SetLocalRotation(engine::Quat::AngleAxis(roll, engine::Vec3::Forward()));
    }
    if (playerPin && waypointPin && lineRenderer) {
        const engine::Vec3 pin = playerPin->transform().position();
        const engine::Vec3 waypoint = waypointPin->transform().position();
        // The start takes the waypoint's z, which keeps the line at one depth. Points 1 and 2
        // coincide, so the three points draw a single segment.
        lineRenderer->SetPosition(0, {pin.x, pin.y, waypoint.z});
        lineRenderer->SetPosition(1, waypoint);
        lineRenderer->SetPosition(2, waypoint);
    }
}

} // namespace game
