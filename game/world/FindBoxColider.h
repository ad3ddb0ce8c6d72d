#pragma once
// A development aid: once executar is set, every mesh renderer's object in the loaded scenes whose name
// holds "-mc" after its first character loses the last three characters of its name.

#include "engine/core/Component.h"

namespace game {

class FindBoxColider : public engine::Behaviour {
    ROTOR_COMPONENT(FindBoxColider, engine::Behaviour)
public:
    bool executar = false; // run the renaming pass once (set by hand)

    void Update();
};

} // namespace game
