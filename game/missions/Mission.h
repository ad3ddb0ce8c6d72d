#pragma once
// One mission: a flight of one aircraft from a start helipad to a target helipad, as read from its mission
// file. Only the two helipads and the distance drive the game; the rest is carried for the debug dump.

#include "engine/core/Reflection.h"
#include "engine/math/Vector.h"

#include <string>
#include <vector>

namespace game {

struct Mission {
    ROTOR_STRUCT(Mission)
    std::string textMission;      // mission text
    std::string missionType;      // mission kind, lower case ("normal")
    std::string hour;             // whole metres between the helipads as text; the file's HOUR for index 10
    std::string aircraft;         // identifier of the aircraft the series belongs to
    std::string aeroportoInicial; // scene-object name of the start helipad
    std::string aeroportoFinal;   // scene-object name of the target helipad
    std::string variavelEvento;   // event parameter
    std::vector<engine::Vec3> waypoints; // route points, m; always empty
    std::string reward;                  // never filled
    std::string angle;                   // the file's ANGLE, or "-999" when it names a runway ("_" in it)

    // Writes the record to the log as one information entry.
    void imprimir() const;
};

} // namespace game
