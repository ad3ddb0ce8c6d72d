#include "game/cameras/CameraForLens.h"

namespace game {

ROTOR_REFLECT(CameraForLens) {}

} // namespace game
