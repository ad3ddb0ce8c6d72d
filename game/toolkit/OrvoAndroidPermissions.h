#pragma once
// The first scene's start-up step. This build asks for no storage permission, so when it starts it hands
// over to the scene "LoadingScene" at once; the permission panels come with the rest of the toolkit.

#include "engine/core/Component.h"

namespace game {

class OrvoAndroidPermissions : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoAndroidPermissions, engine::Behaviour)
public:
    // Loads "LoadingScene", replacing the first scene.
    void Start();
};

} // namespace game
