#pragma once
// One mission: a flight from a start helipad to a target helipad. For now only the fields that drive the
// game; the loader and the rest of the record come with the mission catalogue.

#include "engine/core/Reflection.h"

#include <string>

namespace game {

struct Mission {
    ROTOR_STRUCT(Mission)
    std::string hour;             // straight-line distance between the helipads, whole metres as text
    std::string aeroportoInicial; // scene-object name of the start helipad
    std::string aeroportoFinal;   // scene-object name of the target helipad
};

} // namespace game
