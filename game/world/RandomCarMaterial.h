#pragma once
// Gives a vehicle a random paint when it starts: one of materials, picked uniformly, becomes the first
// material of mainCar's renderer; the other slots keep theirs.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace game {

class RandomCarMaterial : public engine::Behaviour {
    ROTOR_COMPONENT(RandomCarMaterial, engine::Behaviour)
public:
    std::vector<std::shared_ptr<engine::Material>> materials; // the candidate paints
    engine::Ref<engine::Object> mainCar;                      // the object whose renderer gets the paint

    void Start();
};

} // namespace game
