#include "game/flight/UfoPosCorrection.h"

#include "engine/core/Transform.h"

namespace game {

namespace {

constexpr float kRaise = 3; // m along world y

} // namespace

ROTOR_REFLECT(UfoPosCorrection) {}

void UfoPosCorrection::Start() {
    transform().Translate({0, kRaise, 0}, engine::Space::World);
}

} // namespace game
