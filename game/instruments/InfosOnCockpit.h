#pragma once
// The flight's text block: speed in mph and km/h, height in feet, and climb or descent arrows (up to five
// each way, more the faster the climb), refreshed every 0.1 s from the aircraft and the shared readings of
// the altimeter and the vertical-speed indicator. The adapter's speed is in m/s and the altimeter's height in
// metres, so the labels convert them to the units they name.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace game {

class Aircraft;

class InfosOnCockpit : public engine::Behaviour {
    ROTOR_COMPONENT(InfosOnCockpit, engine::Behaviour)
public:
    engine::Ref<engine::Object> lblInfoSpeed;             // speed label (a UI label or world text)
    engine::Ref<engine::Object> lblInfoAltitude;          // height label (a UI label or world text)
    std::vector<engine::Ref<engine::Object>> leftArrows;  // five descent arrows, shown from the first
    std::vector<engine::Ref<engine::Object>> rightArrows; // five climb arrows, shown from the first

    // Writes the labels and shows the arrows (every 0.1 s).
    void atualizarInformacoes();

    void Start();

private:
    engine::Ref<Aircraft> aicraft; // the aircraft shown
};

} // namespace game
