/*
 * Registers the marker type with the engine, with no fields listed.
 */
#include "game/controls/AccelerometerController.h"

namespace game {

ROTOR_REFLECT(AccelerometerController) {}

} // namespace game
