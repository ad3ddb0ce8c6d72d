/*
 * Mirrors the catalogue's aircraft as hangar entries and ties each to its display model on demand.
 * LoadAircrafts has to run after the catalogue is filled and again when it grows, since it copies
 * the identifiers. GetAircraft marks matches and remembers the result, whereas FindIdentifier only
 * reads; both compare identifiers through Key.
 */
#include "game/catalogue/AircraftList.h"

#include "engine/core/World.h"
#include "game/catalogue/CustomAircraftController.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

// The identifier as the lookup compares it: without surrounding white space, in lower case.
std::string Key(const std::string& id) {
    // " Bell47 " becomes "bell47"; text of white space alone gives an empty key.
    const size_t first = id.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    std::string key = id.substr(first, id.find_last_not_of(" \t\r\n") - first + 1);
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which bytes above 127 can be in a plain char.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

} // namespace

ROTOR_REFLECT_STRUCT(TerminalAircraft) {
    ROTOR_FIELD(index, "place in the hangar list, from 0");
    ROTOR_FIELD(prefabName, "aircraft identifier");
    ROTOR_FIELD(aircraft, "the hangar display model");
    ROTOR_FIELD(selected, "matched by the last lookup");
}

ROTOR_REFLECT(AircraftList) {
    ROTOR_FIELD(listOfTerminalAircraft, "every aircraft of the hangar, in list order");
    ROTOR_FIELD(currentTerminalAircraft, "the entry matched by the last lookup");
    ROTOR_FIELD(hangarRoot, "where the hangar models wait");
    ROTOR_METHOD(LoadAircrafts);
    ROTOR_METHOD(OnChangeCamera);
}

void AircraftList::LoadAircrafts() {
    const std::vector<CustomAircraft>& records = CustomAircraftController::GetListOfCustomAircrafts();
    // Starts from blank entries, so models already found and selected marks are dropped.
    // currentTerminalAircraft keeps its earlier copy.
    listOfTerminalAircraft.assign(records.size(), TerminalAircraft{});
    for (size_t i = 0; i < records.size(); ++i) {
        listOfTerminalAircraft[i].index = static_cast<int>(i);
        listOfTerminalAircraft[i].prefabName = records[i].prefabName;
    }
}

const TerminalAircraft& AircraftList::GetAircraft(const std::string& prefabName) {
    const std::string wanted = Key(prefabName);
    // The loop does not stop at a match, because the entries after it still need their selected
    // mark cleared. If two entries match, both are marked and the later one is returned.
    for (TerminalAircraft& entry : listOfTerminalAircraft) {
        if (entry.prefabName.empty()) {
            continue;
        }
        if (Key(entry.prefabName) != wanted) {
            entry.selected = false;
            continue;
        }
        if (!entry.aircraft) {
            const std::string name = Upper(entry.prefabName);
            engine::Transform* model = hangarRoot ? hangarRoot->transform().Find(name) : nullptr;
            // With hangarRoot set, a missing model stays null and the scene is not searched. A
            // null model is looked up again at the next call.
            entry.aircraft = model ? &model->gameObject() : hangarRoot ? nullptr : world().Find(name);
        }
        entry.selected = true;
        // Copied only once the model and the mark are set. The caller gets a reference to this one
        // member, so the next successful lookup changes what it sees.
        currentTerminalAircraft = entry;
    }
    return currentTerminalAircraft;
}

std::string AircraftList::FindIdentifier(const std::string& prefabName) const {
    const std::string wanted = Key(prefabName);
    for (const TerminalAircraft& entry : listOfTerminalAircraft) {
        // The first match wins here, and no mark or model is touched.
        if (!entry.prefabName.empty() && Key(entry.prefabName) == wanted) {
            return entry.prefabName;
        }
    }
    return {};
}

void AircraftList::OnChangeCamera() {}

} // namespace game
