// Missions in the main scene with the game's own content: the helipads and their names, every aircraft's
// series, a completed flight back to the menu with the next mission selected, and a stored mission index the
// aircraft has no file for.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/ui/UiImage.h"
#include "game/flight/AircraftInfo.h"
#include "game/flow/GameController.h"
#include "game/missions/MissionCreator.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using game::GameController;
using game::GameStatus;
using game::MissionCreator;

// Loads the real main scene and plays missions through the game controller and the mission
// runtime, with settings kept in a temporary folder. Load has to come first in a test, because it
// fills the two pointers that the helpers follow. From there a test reads the mission tables
// directly, or starts a flight with the menu's button handler, runs frames, and looks at the
// game's status, the stored settings and the rows of the mission list.
constexpr float kFrame = 1.0f / 30;

class MainSceneMissions : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir =
            std::filesystem::temp_directory_path() /
            ("rotorcity-missionflow-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dataDir);
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Settings::SetDataDir(dataDir.string());
        // With nothing stored, no mission is completed and the list starts on Bell47's mission 0,
        // which the flight test relies on.
        engine::Settings::DeleteAll();
    }
    void TearDown() override {
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }

    // The scene gets two frames before its objects are looked up. The helper returns void because
    // ASSERT_NE leaves through a plain return.
    void Load() {
        engine::SceneManager::LoadScene("Main");
        world.Frame(kFrame);
        world.Frame(kFrame);
        controller = GameController::instance().Get();
        ASSERT_NE(controller, nullptr);
        missions = world.FindObjectOfType<MissionCreator>();
        ASSERT_NE(missions, nullptr);
    }
    void Run(float seconds) {
        // lround takes the nearest whole frame, so 3 s is 90 frames even if the division lands
        // just below.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            world.Frame(kFrame);
        }
    }
    // Position of the helipad of that name in the mission tables.
    engine::Vec3 Pad(const std::string& name) {
        for (const auto& pad : missions->helipoints) {
            if (pad->name() == name) {
                return pad->transform().position();
            }
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and the origin is returned to let the test go on.
        ADD_FAILURE() << "no helipad " << name;
        return {};
    }
    engine::Transform* Row(const std::string& name) {
        return controller->missionsGrid->transform().Find(name);
    }
    // The row must exist, as its pointer is followed unchecked. Rows are named by aircraft and
    // zero-based index, such as "Bell47_0".
    bool Selected(const std::string& row) {
        return Row(row)->Find("SpriteSelected")->gameObject().GetComponent<engine::UiSprite>()->enabled();
    }

    std::filesystem::path dataDir;
    engine::World world;
    GameController* controller = nullptr;
    MissionCreator* missions = nullptr;
};

// Nine pads named by their place, each with its display name, and eleven missions for every aircraft that
// start with short hops and grow.
TEST_F(MainSceneMissions, EveryAircraftHasElevenMissionsBetweenTheNamedHelipads) {
    // The capture starts before the scene is loaded, so that errors logged while the mission
    // tables wake are caught too.
    engine::LogCapture log;
    Load();
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "MissionCreator")) << log.All();
    ASSERT_EQ(missions->helipoints.size(), 9u);
    ASSERT_EQ(missions->helpadsNames.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        ASSERT_TRUE(missions->helipoints[i]);
        EXPECT_EQ(missions->helipoints[i]->name(), "Helipad0" + std::to_string(i + 1));
        EXPECT_NE(missions->helipoints[i]->transform().Find("PivotHelipad"), nullptr);
        EXPECT_FALSE(missions->helpadsNames[i].empty());
    }
    for (const char* id :
         {game::AircraftInfo::BELL47, game::AircraftInfo::BELL206, game::AircraftInfo::APACHE,
          game::AircraftInfo::DOLPHIN, game::AircraftInfo::ORVO916, game::AircraftInfo::BELL407,
          game::AircraftInfo::UFOA51}) {
        EXPECT_FALSE(missions->GetAircraftName(id).empty()) << id;
        float previous = 0;
        // The inner set sorts its two names, so a flight from Helipad01 to Helipad03 and one from
        // Helipad03 to Helipad01 are the same entry, and the second insert reports false. Nine
        // pads make 36 such pairs, enough for eleven different routes.
        std::set<std::set<std::string>> routes; // each pair of pads, either way round
        for (int i = 0; i < 11; ++i) {
            std::optional<game::Mission> m = MissionCreator::loadMission(id, i, *missions);
            ASSERT_TRUE(m) << id << " " << i;
            EXPECT_TRUE(routes.insert({m->aeroportoInicial, m->aeroportoFinal}).second)
                << id << " " << i << ": " << m->aeroportoInicial << " - " << m->aeroportoFinal
                << " is flown twice in the series";
            const engine::Vec3 from = Pad(m->aeroportoInicial);
            const engine::Vec3 to = Pad(m->aeroportoFinal);
            const float d = engine::Vec3::Distance(from, to);
            // Equal lengths are allowed; only a hop shorter than the one before it fails. Starting
            // from 0 lets the first mission pass.
            EXPECT_GE(d, previous) << id << " " << i << ": a series grows";
            previous = d;
            if (i == 0) {
                EXPECT_LT(d, 1000) << id << ": the first mission is a short hop";
            }
        }
        // Indices 0 to 10 loaded above, so an empty result for 11 shows that the series ends at
        // exactly eleven.
        EXPECT_FALSE(MissionCreator::loadMission(id, 11, *missions));
    }
}

TEST_F(MainSceneMissions, ACompletedFlightReturnsToTheMenuWithTheNextMissionSelected) {
    Load();
    ASSERT_EQ(controller->arrayOfMissions.size(), 11u);
    EXPECT_TRUE(Selected("Bell47_0"));
    controller->OnButtonFlyNowClicked();
    Run(3);
    engine::Object* heli = missions->getHelicopter();
    ASSERT_NE(heli, nullptr);
    // The helicopter is put 1 m above the target pad and the completion check is called directly,
    // so the result does not depend on flying or on physics contact.
    heli->transform().SetPosition(missions->GetPadFinalPosition() + engine::Vec3{0, 1, 0});
    missions->checkMissionComplete();
    // The two runs bracket the delay: after 5 s the flight is still on, and 0.15 s later the menu
    // must be back.
    Run(5);
    EXPECT_EQ(controller->gameStatus, GameStatus::game_play);
    Run(0.15f);
    EXPECT_EQ(controller->gameStatus, GameStatus::main_menu) << "the menu is back 5.1 s after the touch";
    EXPECT_EQ(world.FindWithTag("Helicopter"), nullptr);
    EXPECT_EQ(controller->hudInstance.Get(), nullptr);
    // A completion is stored under the number of the mission that follows: finishing mission 0
    // writes "Bell47_1", and the tick appears on row "Bell47_0".
    EXPECT_EQ(engine::Settings::GetInt("Bell47_1"), 1);
    EXPECT_EQ(engine::Settings::GetInt(GameController::MISSION_INDEX), 1);
    EXPECT_TRUE(Selected("Bell47_1"));
    EXPECT_FALSE(Selected("Bell47_0"));
    EXPECT_TRUE(Row("Bell47_0")->Find("IconOk")->gameObject().activeSelf());

    // A flight of mission 1 that ends without completion leaves the selection where it is.
    controller->OnButtonFlyNowClicked();
    Run(1);
    // Going back without the completion check stores nothing. A "Bell47_2" key would mean that
    // mission 1 had been completed, so it must be absent.
    missions->backToMenu();
    Run(0.2f);
    EXPECT_EQ(controller->gameStatus, GameStatus::main_menu);
    EXPECT_EQ(engine::Settings::GetInt(GameController::MISSION_INDEX), 1);
    EXPECT_FALSE(engine::Settings::HasKey("Bell47_2"));
}

TEST_F(MainSceneMissions, AStoredIndexWithoutAMissionFileEndsTheFlightAtOnce) {
    Load();
    // The series has files for 0 to 10, so 11 is the first index past its end.
    engine::Settings::SetInt(GameController::MISSION_INDEX, 11);
    engine::Settings::SetInt("Bell47_4", 1);
    engine::Settings::SetInt("CONTROLLER_TYPE", 2);
    // The snapshot holds the bad index, a completion key and a controller choice, so the
    // comparison at the end covers more than the value that stops the flight.
    const nlohmann::json before = engine::Settings::ToJson();
    engine::LogCapture log;
    // The error is expected, so it is kept off stderr; the capture still receives it.
    engine::Log::SetEchoToStderr(false);
    controller->OnButtonFlyNowClicked();
    // One frame is enough: the flight has to be abandoned at once, without the 5.1 s wait that
    // follows a completed one.
    world.Frame(kFrame);
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Error,
        "MissionCreator: no mission 11 for Bell47 (Mission/Bell47/Mission_11); back to the menu"))
        << log.All();
    EXPECT_EQ(controller->gameStatus, GameStatus::main_menu);
    EXPECT_EQ(world.FindWithTag("Helicopter"), nullptr);
    EXPECT_EQ(world.Find("HUD(Clone)"), nullptr);
    const nlohmann::json after = engine::Settings::ToJson();
    // The loop goes through the earlier snapshot, so each key stored before must keep its value,
    // the index 11 included. Keys added since are not looked at.
    for (const auto& [key, value] : before.items()) {
        EXPECT_EQ(after[key], value) << key << ": nothing stored is lost";
    }
}

} // namespace
