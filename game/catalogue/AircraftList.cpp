#include "game/catalogue/AircraftList.h"

namespace game {

ROTOR_REFLECT_STRUCT(TerminalAircraft) {
    ROTOR_FIELD(index, "place in the hangar list, from 0");
    ROTOR_FIELD(prefabName, "aircraft identifier");
    ROTOR_FIELD(aircraft, "the hangar display model");
    ROTOR_FIELD(selected, "matched by the last lookup");
}

ROTOR_REFLECT(AircraftList) {
    ROTOR_FIELD(listOfTerminalAircraft, "every aircraft of the hangar, in list order");
    ROTOR_FIELD(currentTerminalAircraft, "the entry matched by the last lookup");
    ROTOR_METHOD(LoadAircrafts);
}

void AircraftList::LoadAircrafts() {
    TerminalAircraft bell47;
    bell47.index = 0;
    bell47.prefabName = "Bell47";
    listOfTerminalAircraft = {bell47};
}

} // namespace game
