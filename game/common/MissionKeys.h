#pragma once
// The one place that spells the mission settings keys and the names of mission buttons. Missions are numbered
// from 0 in an aircraft's series; a mission button is named identifier + "_" + index, and the stored key that
// marks a mission completed is identifier + "_" + (index + 1), so the completion key of one mission is the
// button name of the next.

#include <optional>
#include <string>
#include <string_view>

namespace game {

struct MissionKeys {
    static constexpr const char* MISSION_INDEX = "MISSION_INDEX"; // stored index of the selected mission
    static constexpr const char* LAST_SELECTED_AIRCRAFT =
        "LAST_SELECTED_AIRCRAFT"; // stored identifier of the selected aircraft

    // The stored key (integer 1: completed) of mission index of the aircraft.
    static std::string CompletionKey(std::string_view aircraft, int index);
    // The name of the mission button of mission index of the aircraft.
    static std::string ButtonName(std::string_view aircraft, int index);
    // The aircraft identifier a button name starts with (all before its last "_").
    static std::string_view ButtonAircraft(std::string_view buttonName);
    // The mission index a button name ends with (the decimal integer after its last "_"), or nothing when the
    // name does not end so.
    static std::optional<int> ButtonIndex(std::string_view buttonName);
};

} // namespace game
