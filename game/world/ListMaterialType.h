#pragma once
// A development aid: when it starts, logs "material <shader> --> <material>" for every listed material
// whose shader name contains "Cutout" or "Leaves".

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace game {

class ListMaterialType : public engine::Behaviour {
    ROTOR_COMPONENT(ListMaterialType, engine::Behaviour)
public:
    std::vector<std::shared_ptr<engine::Material>> materialList; // materials to report

    void Start();
};

} // namespace game
