#pragma once
// The loading scene's driver. For now it only loads the main scene (build position 2) in the background when
// it starts; the progress bar, the version line and the automatic quality choice come with the rest of the
// toolkit.

#include "engine/core/Component.h"

namespace game {

class OrvoLoadingScene : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoLoadingScene, engine::Behaviour)
public:
    // Starts loading the main scene, which replaces the loading scene when it is ready.
    void Start();
};

} // namespace game
