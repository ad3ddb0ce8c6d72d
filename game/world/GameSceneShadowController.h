#pragma once
// Picks the scene's lighting when it starts: the light that casts real-time shadows (and no stand-in
// "Shadow" objects), or the cheaper light.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Light.h"

namespace game {

class GameSceneShadowController : public engine::Behaviour {
    ROTOR_COMPONENT(GameSceneShadowController, engine::Behaviour)
public:
    engine::Ref<engine::Light> shadowLight; // the light that casts real-time shadows
    engine::Ref<engine::Light> fastLight;   // the cheaper light
    bool realTimeShadows = false;           // use shadowLight

    void Start();
};

} // namespace game
