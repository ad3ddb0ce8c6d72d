#include "game/world/AudioCity.h"

namespace game {

ROTOR_REFLECT(AudioCity) {
    ROTOR_FIELD(traffic, "the looping city traffic sound");
}

} // namespace game
