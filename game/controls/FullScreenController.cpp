/*
 * Defines the reflection body for the toggle class.
 */
#include "game/controls/FullScreenController.h"

namespace game {

// Empty because the class adds no fields or methods.
ROTOR_REFLECT(FullScreenController) {}

} // namespace game
