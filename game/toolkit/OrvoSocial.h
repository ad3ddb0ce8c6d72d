#pragma once
// The leaderboard service. This build signs in nowhere and reports no scores; its buttons hide themselves.

#include "game/toolkit/OrvoServiceModule.h"

namespace game {

class OrvoSocial : public OrvoServiceModule {
    ROTOR_COMPONENT(OrvoSocial, OrvoServiceModule)
};

} // namespace game
