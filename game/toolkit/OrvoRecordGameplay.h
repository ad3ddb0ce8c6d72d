#pragma once
// The gameplay-recording service. This build records nothing; its buttons hide themselves.

#include "game/toolkit/OrvoServiceModule.h"

namespace game {

class OrvoRecordGameplay : public OrvoServiceModule {
    ROTOR_COMPONENT(OrvoRecordGameplay, OrvoServiceModule)
};

} // namespace game
