// Shared game state lives in the world: what one world changes, the next world starts without.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/common/TouchClaims.h"
#include "game/controls/CalibrationManager.h"
#include "game/controls/JoystickManche.h"
#include "game/controls/OrvoTouchManager.h"
#include "game/flight/ChopperController.h"
#include "game/flow/GameController.h"
#include "game/instruments/AltimeterScript.h"

#include <gtest/gtest.h>

namespace {

void Change() {
    game::ChopperController::isLanded() = false;
    game::TouchClaims::Claim(3);
    game::JoystickManche::usingAccelerometer() = false;
    game::CalibrationManager::calibrationValue() = 0.4f;
    game::OrvoTouchManager::state() = game::OrvoTouchManager::STATE_MOVING;
    game::AltimeterScript::y() = 120;
}

void ExpectDefaults() {
    EXPECT_TRUE(game::ChopperController::isLanded());
    EXPECT_EQ(game::JoystickController::hitCount(), 0);
    EXPECT_TRUE(game::JoystickManche::usingAccelerometer());
    EXPECT_EQ(game::CalibrationManager::calibrationValue(), 0);
    EXPECT_EQ(game::OrvoTouchManager::state(), game::OrvoTouchManager::STATE_ENDED);
    EXPECT_EQ(game::AltimeterScript::y(), 0);
    EXPECT_EQ(game::GameController::instance().Get(), nullptr);
}

TEST(WorldState, ANewWorldStartsFromTheDefaultsWhateverTheLastOneChanged) {
    {
        engine::World world;
        // A controller with nothing wired, which says so in the log.
        engine::Log::SetEchoToStderr(false);
        world.CreateObject("GameController")->AddComponent<game::GameController>();
        engine::Log::SetEchoToStderr(true);
        Change();
        EXPECT_FALSE(game::ChopperController::isLanded());
        EXPECT_EQ(game::JoystickController::hitCount(), 1);
    }
    engine::World world;
    ExpectDefaults();
}

TEST(WorldState, AWorldMadeWhileAnotherLivesHasItsOwnStateAndLeavesTheOthers) {
    engine::World older;
    Change();
    {
        engine::World inner;
        ExpectDefaults();
    }
    EXPECT_FALSE(game::ChopperController::isLanded()) << "the older world is current again, as it was";
    EXPECT_EQ(game::AltimeterScript::y(), 120);
}

} // namespace
