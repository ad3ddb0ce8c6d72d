#pragma once
// The helicopter's exhaust plume, on its root object: a light plume at low collective and a heavy one at high
// collective, both only while the helicopter moves slower than 15 m/s (faster, the plume is blown away).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class ParticleSystem;
class Rigidbody;
} // namespace engine

namespace game {

class ChopperController;

class ExhaustGasses : public engine::Behaviour {
    ROTOR_COMPONENT(ExhaustGasses, engine::Behaviour)
public:
    engine::Ref<ChopperController> chopperScript; // the flight model on the same object, found at start
    float motorInput = 0;                         // copy of the collective, 0 to 1, every frame
    std::vector<engine::Ref<engine::ParticleSystem>> normalExhaustGas; // light plume, below 0.25 collective
    std::vector<engine::Ref<engine::ParticleSystem>> heavyExhaustGas;  // heavy plume, above 0.25 collective

    void Start();
    void Update();

private:
    engine::Ref<engine::Rigidbody> body_; // the helicopter's body, whose speed blows the plume away
};

} // namespace game
