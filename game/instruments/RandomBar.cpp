/*
 * Rescales its object once a second by a random draw, starting one second after Start.
 */
#include "game/instruments/RandomBar.h"

#include "engine/core/World.h"

namespace game {

ROTOR_REFLECT(RandomBar) {
    ROTOR_FIELD(scaleAxis, "growth of the local scale per unit of the draw, per axis");
    ROTOR_FIELD(maxScale, "the draw lies between 0 and this");
    ROTOR_METHOD(SortearEscala);
}

void RandomBar::Start() {
    scaleInicial = transform().localScale();
    InvokeRepeating("SortearEscala", 1, 1);
}

void RandomBar::SortearEscala() {
    const float k = world().random().Range(0.0f, 10 * maxScale / 10);
    // Built on the starting scale, not the last one, so draws do not add up: an axis growth of 2
    // and a draw of 0.5 add 1.
    newScale = scaleInicial + scaleAxis * k;
    transform().SetLocalScale(newScale);
}

} // namespace game
