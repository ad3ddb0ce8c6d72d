/*
 * Registers the derived marker, which adds no fields of its own.
 */
#include "game/instruments/OrvoKeepScale.h"

namespace game {

ROTOR_REFLECT(OrvoKeepScale) {}

} // namespace game
