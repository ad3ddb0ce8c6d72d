#include "game/cameras/CameraAnimationPlayer.h"

namespace game {

ROTOR_REFLECT(CameraAnimationPlayer) {}

} // namespace game
