#pragma once
// The mission runtime of the main scene. For now it does the least a flight needs: startGame creates the
// stored aircraft from its template "Helicopter/" + identifier on the first helipad, and backToMenu ends the
// flight 0.1 s later (the aircraft and the HUD copy are destroyed and the menu comes back). Loading the
// mission files, the target spotlight and mission completion come with the mission runtime itself.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace game {

class MissionCreator : public engine::Behaviour {
    ROTOR_COMPONENT(MissionCreator, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Object>> helipoints; // every helipad of the city, in a fixed order
    engine::Ref<engine::Object> helicopteroIntanciado;   // the aircraft of the running flight
    std::string nomeHelicoptero;                         // identifier of the flying aircraft
    int padInicial = 0;                                  // index in helipoints of the start helipad

    // Creates the stored aircraft on the start helipad.
    void startGame();
    // Ends the flight 0.1 s from now.
    void backToMenu();
    // The running aircraft, or null.
    engine::Object* getHelicopter();

private:
    // Destroys the aircraft and the HUD copy and brings the menu back.
    void killCurrentGame();
};

} // namespace game
