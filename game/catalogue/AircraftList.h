#pragma once
// The hangar's list of aircraft, one entry per aircraft of the catalogue's aircraft list, in main-bar order,
// with the lookup by identifier that finds each aircraft's hangar display model (the scene object named with
// the identifier in upper case) the first time it is asked for.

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
    // Where the hangar models wait (each named by its identifier in upper case); unset, the whole scene is
    // searched, where other objects may carry the same name.
    engine::Ref<engine::Object> hangarRoot;

    // Builds listOfTerminalAircraft from the catalogue's aircraft list.
    void LoadAircrafts();
    // The entry whose identifier matches prefabName ignoring case and surrounding spaces, its hangar model
    // looked up if still unknown; the previous match (or an empty entry) when none matches.
    const TerminalAircraft& GetAircraft(const std::string& prefabName);
    // The listed spelling of an identifier matched as GetAircraft matches it, or empty when none matches.
    std::string FindIdentifier(const std::string& prefabName) const;

private:
    // The menu camera's change of shot; nothing to do here.
    void OnChangeCamera();
};

} // namespace game
