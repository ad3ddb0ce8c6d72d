// The mission keys: the completion key of a mission is the button name of the next one, and a button name
// gives back its aircraft and its index, or nothing when it does not end in one.

#include "game/common/MissionKeys.h"

#include <gtest/gtest.h>

namespace {

using game::MissionKeys;

TEST(MissionKeys, TheCompletionKeyCountsFromOneAndIsTheNextMissionsButtonName) {
    EXPECT_EQ(MissionKeys::ButtonName("Bell47", 0), "Bell47_0");
    EXPECT_EQ(MissionKeys::CompletionKey("Bell47", 0), "Bell47_1");
    EXPECT_EQ(MissionKeys::CompletionKey("ORVO916", 9), MissionKeys::ButtonName("ORVO916", 10));
}

TEST(MissionKeys, AButtonNameGivesBackItsAircraftAndTheIndexAfterItsLastUnderscore) {
    struct Case {
        const char* name;
        std::optional<int> index;
    };
    const Case cases[] = {{"Bell47_0", 0},           {"Apache_12", 12},        {"UFO_x_7", 7},
                          {"Bell47_", std::nullopt}, {"Bell47", std::nullopt}, {"Bell47_2x", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(MissionKeys::ButtonIndex(c.name), c.index) << '"' << c.name << '"';
    }
    EXPECT_EQ(MissionKeys::ButtonAircraft(MissionKeys::ButtonName("Dolphin", 4)), "Dolphin");
    EXPECT_EQ(MissionKeys::ButtonIndex(MissionKeys::ButtonName("Dolphin", 4)), 4);
}

} // namespace
