#pragma once
// Swaps scene objects when the cockpit view is entered or left: the objects of listEnable show only in the
// cockpit view (the cockpit's inside), those of listDisable only outside it (the exterior seen from outside).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace game {

class CockpitEnable : public engine::Behaviour {
    ROTOR_COMPONENT(CockpitEnable, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Object>> listEnable;  // active only in the cockpit view
    std::vector<engine::Ref<engine::Object>> listDisable; // active only outside the cockpit view

    // Engine hooks: start and every frame.
    void Start();
    void Update();

private:
    bool isCockpitActive = false; // the cockpit view as last applied to the lists
};

} // namespace game
