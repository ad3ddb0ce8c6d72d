/*
 * Registers a component that has no fields and no behaviour of its own.
 */
#include "game/toolkit/OrvoLocalNotification.h"

namespace game {

ROTOR_REFLECT(OrvoLocalNotification) {}

} // namespace game
