#include "game/flight/AircraftInfo.h"

namespace game {

ROTOR_REFLECT(AircraftInfo) {}

} // namespace game
