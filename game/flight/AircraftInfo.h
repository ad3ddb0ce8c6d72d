#pragma once
// The aircraft identifiers: each names an aircraft's template ("Helicopter/" + identifier), its mission
// series, its completion keys and its liveries. The component itself sits on every helicopter as a marker.

#include "engine/core/Component.h"

namespace game {

class AircraftInfo : public engine::Component {
    ROTOR_COMPONENT(AircraftInfo, engine::Component)
public:
    static constexpr const char* BELL47 = "Bell47";   // the trainer; chosen when nothing is stored
    static constexpr const char* BELL206 = "Bell206"; // light utility helicopter
    static constexpr const char* APACHE = "Apache";   // the armed one
    static constexpr const char* DOLPHIN = "Dolphin"; // twin-engine rescue helicopter
    static constexpr const char* ORVO916 = "ORVO916"; // the house design
    static constexpr const char* BELL407 = "Bell407"; // light utility helicopter
    static constexpr const char* UFOA51 = "UFO";      // the flying saucer
    // Nose-down attitude a full forward input asks for while the level assist is on, degrees (template): the
    // aircraft's gentle cruise.
    float cruisePitch = kDefaultCruisePitch;
    static constexpr float kDefaultCruisePitch =
        15; // cruise pitch of an aircraft without this component, degrees
};

} // namespace game
