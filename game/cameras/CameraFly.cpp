#include "game/cameras/CameraFly.h"

namespace game {

ROTOR_REFLECT(CameraFly) {}

} // namespace game
