/*
 * OnPreRender saves the shared fog switch before overwriting it and OnPostRender restores it, so
 * the two must run as a pair around each draw.
 */
#include "game/cameras/FogCamera.h"

#include "engine/render/RenderSettings.h"

namespace game {

ROTOR_REFLECT(FogCamera) {
    ROTOR_FIELD(enableFog, "whether this camera draws with fog");
    ROTOR_METHOD(OnPreRender);
    ROTOR_METHOD(OnPostRender);
}

void FogCamera::OnPreRender() {
    revertFogState = engine::RenderSettings::fog;
    engine::RenderSettings::fog = enableFog;
}

void FogCamera::OnPostRender() {
    engine::RenderSettings::fog = revertFogState;
}

} // namespace game
