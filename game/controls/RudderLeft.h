#pragma once
// The left pedal button: the right pedal pushing the other way (nose left).

#include "game/controls/RudderRight.h"

namespace game {

class RudderLeft : public RudderRight {
    ROTOR_COMPONENT(RudderLeft, RudderRight)

protected:
    float direction() const override { return -1; }
};

} // namespace game
