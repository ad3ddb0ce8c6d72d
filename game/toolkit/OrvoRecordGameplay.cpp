/*
 * Registers a service that takes its whole behaviour from OrvoServiceModule.
 */
#include "game/toolkit/OrvoRecordGameplay.h"

namespace game {

ROTOR_REFLECT(OrvoRecordGameplay) {}

} // namespace game
