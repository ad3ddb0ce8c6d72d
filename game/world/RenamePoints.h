#pragma once
// An authoring helper: once executar is set, names every PathPoint of its object and active children, in
// hierarchy order, "<object name>-w-<i>" with i from 0.

#include "engine/core/Component.h"

namespace game {

class RenamePoints : public engine::Behaviour {
    ROTOR_COMPONENT(RenamePoints, engine::Behaviour)
public:
    bool executar = false; // run the renaming once (set by hand)

    void Update();
};

} // namespace game
