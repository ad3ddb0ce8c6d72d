#pragma once
// A decorative panel bar that jumps to a random length every second.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace game {

class RandomBar : public engine::Behaviour {
    ROTOR_COMPONENT(RandomBar, engine::Behaviour)
public:
    engine::Vec3 scaleAxis; // growth of the local scale per unit of the random draw, per axis
    float maxScale = 1;     // the random draw lies between 0 and this

    // Sets a new random length (every second).
    void SortearEscala();

    void Start();

private:
    engine::Vec3 scaleInicial; // the object's local scale at the start
    engine::Vec3 newScale;     // the local scale set last
};

} // namespace game
