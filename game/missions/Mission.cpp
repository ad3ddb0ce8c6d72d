#include "game/missions/Mission.h"

namespace game {

ROTOR_REFLECT_STRUCT(Mission) {
    ROTOR_FIELD(hour, "distance between the helipads, metres as text");
    ROTOR_FIELD(aeroportoInicial, "name of the start helipad");
    ROTOR_FIELD(aeroportoFinal, "name of the target helipad");
}

} // namespace game
