/*
 * Registers cruisePitch as the one reflected field; the identifiers stay plain constants.
 */
#include "game/flight/AircraftInfo.h"

namespace game {

ROTOR_REFLECT(AircraftInfo) {
    ROTOR_FIELD(cruisePitch, "nose-down attitude of a full forward input with the level assist, degrees");
}

} // namespace game
