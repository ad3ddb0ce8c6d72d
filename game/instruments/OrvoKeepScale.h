#pragma once
// The toolkit's form of the constant-size map marker; it behaves exactly as KeepScale.

#include "game/instruments/KeepScale.h"

namespace game {

class OrvoKeepScale : public KeepScale {
    ROTOR_COMPONENT(OrvoKeepScale, KeepScale)
};

} // namespace game
