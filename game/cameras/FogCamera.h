#pragma once
// A per-camera fog switch: the scene's fog is set to enableFog just before this object's camera draws and put
// back just after, so one camera (the minimap's, say) can draw without fog while the others use it.

#include "engine/core/Component.h"

namespace game {

class FogCamera : public engine::Behaviour {
    ROTOR_COMPONENT(FogCamera, engine::Behaviour)
public:
    bool enableFog = true; // whether this camera draws with fog

    // The camera's before- and after-drawing messages.
    void OnPreRender();
    void OnPostRender();

private:
    bool revertFogState = false; // the scene's fog switch before this camera drew
};

} // namespace game
