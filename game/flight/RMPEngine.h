#pragma once
// Grows an object of the helicopter with the rotor's speed (a blur disc, say): every 0.05 s of physics time
// its local scale becomes the scale it started with plus axisScale times the rotor's share of full speed
// times maxScale. The object therefore changes in small jumps.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flight/Aircraft.h"

namespace game {

class RMPEngine : public engine::Behaviour {
    ROTOR_COMPONENT(RMPEngine, engine::Behaviour)
public:
    engine::Vec3 startScale = engine::Vec3::One(); // local scale when the component started
    engine::Ref<Aircraft> aviao;                   // the scene's adapter, looked up when needed
    float maxRPM = 0;                              // copy of the flight model's full rotor speed
    float maxScale = 0;                            // scale growth at full rotor speed
    engine::Vec3 axisScale;                        // per-axis weights of the growth
    float ctrlTime = 0;                            // physics time since the last update, s

    void Start();
    void FixedUpdate();
};

} // namespace game
