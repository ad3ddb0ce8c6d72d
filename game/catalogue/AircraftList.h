#pragma once
// The hangar's list of aircraft, one entry per aircraft in the main bar. For now the list holds the one
// aircraft that has a template, "Bell47"; reading the aircraft list file, the lookup by identifier and the
// hangar models come with the hangar.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace game {

// One aircraft of the hangar.
struct TerminalAircraft {
    ROTOR_STRUCT(TerminalAircraft)
    int index = 0;                        // place in the hangar list, from 0
    std::string prefabName;               // aircraft identifier ("Bell47")
    engine::Ref<engine::Object> aircraft; // the hangar display model, found on first use
    bool selected = false;                // matched by the last lookup
};

class AircraftList : public engine::Behaviour {
    ROTOR_COMPONENT(AircraftList, engine::Behaviour)
public:
    std::vector<TerminalAircraft> listOfTerminalAircraft; // every aircraft of the hangar, in list order
    TerminalAircraft currentTerminalAircraft;             // the entry matched by the last lookup

    // Builds listOfTerminalAircraft.
    void LoadAircrafts();
};

} // namespace game
