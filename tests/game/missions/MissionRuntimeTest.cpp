// The mission runtime in a world of its own (no menu, no HUD): the spawn, the touch distances, completion
// and its timing, the spotlight, and flights that cannot start or name no helipad.

#include "MissionFixture.h"
#include "engine/data/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "game/controls/CalibrationManager.h"
#include "game/flight/ChopperController.h"
#include "game/flow/GameController.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

namespace {

using game::GameController;
using game::MissionCreator;
using missions_test::MissionFixture;

// With no HUD in this world, a call meant for it leaves an Info line in the log instead. The tests
// look for these lines to see that the runtime asked for the hint or the completion label.
constexpr const char* kHint = "no PlayerInfosHud in the scene to call setText";
constexpr const char* kCompleteLabel = "no MissionCompleteLabel in the scene to call setEnable";
constexpr const char* kCompleted = "Mission Creator - missionCompleted  ";

// Counts places where part starts. The search moves on by one character, so overlapping matches
// count too: "aa" is found twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class MissionRuntime : public MissionFixture {
protected:
    // Three pads, a helicopter template without gravity (it stays where a test puts it), a spotlight
    // template, and Bell47 missions 0 (pad 1 to 2) and 1 (pad 3 to 1) selected as index.
    void Prepare(int index = 0) {
        // Pad 1 to pad 2 is 1000 m across and 20 m up, pad 3 to pad 1 is 600 m on the level. Both
        // are beyond the 500 m of the hint, so a flight starts out of reach of its target.
        Creator({{0, 0, 0}, {0, 20, 1000}, {-600, 0, 0}});
        WriteResource("Helicopter/Bell47.json",
                      R"({"objects": [{"name": "Bell47", "tag": "Helicopter", "components": [
                          {"type": "Rigidbody", "mass": 1000, "useGravity": false},
                          {"type": "ChopperController"}]}]})");
        WriteMission("Bell47", 0, MissionText("Helipad01", "Helipad02"));
        WriteMission("Bell47", 1, MissionText("Helipad03", "Helipad01"));
        creator->holofoteFinal = world.CreateTemplate("Spotlight");
        // The height of 3 differs from the width, so a test can see that widening the spotlight
        // leaves y alone.
        creator->holofoteFinal->transform().SetLocalScale({1, 3, 1});
        // startGame takes the aircraft and the mission index from the settings, so these two lines
        // choose the flight.
        engine::Settings::SetString(GameController::LAST_SELECTED_AIRCRAFT, "Bell47");
        engine::Settings::SetInt(GameController::MISSION_INDEX, index);
    }

public:
    using MissionFixture::Run;
    // This and the helpers below are public, along with Run, because ExpectPendingCompletionStored
    // is a free function and drives the fixture from outside. The result is null once a flight has
    // been torn down.
    engine::Object* Heli() { return creator->getHelicopter(); }
    void Frame() { world.Frame(missions_test::kFrame); }
    engine::Vec3 Target() { return creator->GetPadFinalPosition(); }
    // Puts the helicopter at the target plus an offset and reports a touch.
    void TouchAt(const engine::Vec3& offset) {
        // The offset starts at the target, so its length is the distance that is judged. The check
        // is called directly and needs no collision.
        Heli()->transform().SetPosition(Target() + offset);
        creator->checkMissionComplete();
    }
};

TEST_F(MissionRuntime, SpawnsOnTheStartPadAndMarksTheTarget) {
    Prepare(1);
    // The start pad is turned so that the test can tell whether the helicopter takes over the
    // pad's heading.
    world.Find("Helipad03")->transform().SetEulerAngles({0, 90, 0});
    game::CalibrationManager::accelY() = 0.3f;
    creator->startGame();
    world.Frame(missions_test::kFrame);
    ASSERT_NE(Heli(), nullptr);
    EXPECT_EQ(Heli()->name(), "Bell47(Clone)");
    EXPECT_EQ(creator->nomeHelicoptero, "Bell47");
    // The pad numbers count from 0: Helipad03 is 2 and Helipad01 is 0.
    EXPECT_EQ(creator->padInicial, 2);
    EXPECT_EQ(creator->padFinal, 0);
    EXPECT_LT((Heli()->transform().position() - engine::Vec3{-600, 0, 0}).Length(), 0.01f);
    EXPECT_NEAR(Heli()->transform().eulerAngles().y, 90, 0.01f);
    EXPECT_EQ(creator->getFinalHelipad(), world.Find("Helipad01"));
    ASSERT_NE(creator->holofoteFinalInstanciado.Get(), nullptr);
    EXPECT_EQ(creator->holofoteFinalInstanciado->transform().position(), engine::Vec3::Zero());
    EXPECT_FALSE(creator->gameFinished);

    // The one frame already run plus 1.9 s stays short of 2 s, and the next 0.2 s goes past it.
    Run(1.9f);
    EXPECT_EQ(game::CalibrationManager::calibrationValue(), 0);
    Run(0.2f);
    EXPECT_EQ(game::CalibrationManager::calibrationValue(), 0.3f)
        << "the tilt is calibrated 2 s after the spawn";
}

// Distance in three dimensions: 29.9 m straight up completes, 30 m asks for the hint, 500 m does nothing.
TEST_F(MissionRuntime, ATouchCompletesWithin30mAndHintsWithin500m) {
    Prepare();
    creator->startGame();
    world.Frame(missions_test::kFrame);
    engine::LogCapture log;
    // Both offsets are exactly 500 m long, the second as a 300-400-500 triangle, and neither gives
    // a hint: the limit itself is outside. The same holds at 30 m, which still hints and does not
    // complete.
    TouchAt({0, 0, 500});
    TouchAt({300, 0, -400});
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, kHint));
    TouchAt({0, 30, 0});
    // One entry in total shows that the two touches at 500 m logged nothing at Info level either.
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, kHint));
    EXPECT_FALSE(creator->IsInvoking("missionCompleted"));

    auto* body = Heli()->GetComponent<engine::Rigidbody>();
    // The helicopter is given some speed first, so that a velocity of zero after the touch proves
    // it was stopped.
    body->velocity = {4, 1, 0};
    TouchAt({0, 29.9f, 0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, kCompleteLabel));
    EXPECT_TRUE(creator->IsInvoking("missionCompleted"));
    EXPECT_EQ(body->velocity, engine::Vec3::Zero()) << "pinned at once";
    EXPECT_EQ(creator->heli.Get(), Heli()->GetComponent<game::ChopperController>());
}

// The key is stored 5 s after the touch and the flight ends 0.1 s later; a second touch stores nothing more.
TEST_F(MissionRuntime, CompletionIsStoredOnceAndTheFlightEnds5Point1sAfterTheTouch) {
    Prepare(1);
    creator->startGame();
    world.Frame(missions_test::kFrame);
    engine::LogCapture log;
    TouchAt({0, 0.2f, 3});
    Run(1);
    TouchAt({2, 0.2f, 0});
    // The clock since the first touch stands at 1 + 3.95 = 4.95 s here, just before the store. The
    // next 0.1 s reaches 5.05 s, after the store but before the teardown at 5.1 s, and the one
    // after that 5.15 s. The key ends in the index plus one, so mission 1 is stored as Bell47_2.
    Run(3.95f);
    EXPECT_FALSE(engine::Settings::HasKey("Bell47_2"));
    Run(0.1f);
    EXPECT_EQ(engine::Settings::GetInt("Bell47_2"), 1);
    EXPECT_TRUE(creator->gameFinished);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Bell47_2"));
    EXPECT_NE(Heli(), nullptr);
    Run(0.1f);
    EXPECT_EQ(Heli(), nullptr) << "torn down 0.1 s after the completion";
    EXPECT_EQ(creator->holofoteFinalInstanciado.Get(), nullptr);
    // A completion from the second touch would be due 6 s after the first; this runs to 7.15 s to
    // show that it adds nothing.
    Run(2);
    EXPECT_EQ(Occurrences(log.All(), kCompleted), 1u) << "the second touch's completion does nothing";
}

// Width 1 per 500 m of horizontal distance, at most 5; hidden within 100 m; height does not count.
TEST_F(MissionRuntime, TheSpotlightWidensWithDistanceAndHidesNearTheTarget) {
    Prepare();
    creator->startGame();
    Run(0.5f);
    engine::Object* spotlight = creator->holofoteFinalInstanciado.Get();
    ASSERT_NE(spotlight, nullptr);
    // Width 0 stands for hidden. (60, -80) is exactly 100 m away and still hidden, while 101 m
    // gives 101 / 500 = 0.202. (1500, 2000) is 2500 m and just reaches 5, and 4000 m would give 8
    // but is held at 5. The 300 m of height in the first case does not bring the light back.
    const std::pair<engine::Vec3, float> cases[] = {
        {{0, 300, 99}, 0},   {{60, 0, -80}, 0},      {{101, 0, 0}, 0.202f},
        {{0, -20, 1000}, 2}, {{1500, 500, 2000}, 5}, {{0, 0, 4000}, 5},
    };
    for (const auto& [offset, width] : cases) {
        Heli()->transform().SetPosition(Target() + offset);
        Run(0.1f);
        EXPECT_EQ(spotlight->activeSelf(), width > 0) << offset.x << " " << offset.z;
        if (width > 0) {
            engine::Vec3 scale = spotlight->transform().localScale();
            EXPECT_NEAR(scale.x, width, 1e-4f);
            EXPECT_NEAR(scale.z, width, 1e-4f);
            EXPECT_EQ(scale.y, 3) << "its height stays";
        }
        EXPECT_EQ(spotlight->transform().position(), Target());
    }
}

TEST_F(MissionRuntime, AFlightThatCannotStartEndsAtOnceWithAnError) {
    Prepare();
    WriteMission("Apache", 0, MissionText("Helipad01", "Helipad02"));
    // Bell47 has a template but no mission 2, Apache has a mission but no template, and Nobody has
    // neither, where the missing mission is what gets reported.
    const std::pair<std::pair<const char*, int>, const char*> cases[] = {
        {{"Bell47", 2},
         "MissionCreator: no mission 2 for Bell47 (Mission/Bell47/Mission_02); back to the menu"},
        {{"Apache", 0}, "MissionCreator: no aircraft template \"Helicopter/Apache\""},
        {{"Nobody", 0}, "MissionCreator: no mission 0 for Nobody"},
    };
    for (const auto& [choice, error] : cases) {
        engine::Settings::SetString(GameController::LAST_SELECTED_AIRCRAFT, choice.first);
        engine::Settings::SetInt(GameController::MISSION_INDEX, choice.second);
        engine::LogCapture log;
        engine::Log::SetEchoToStderr(false);
        creator->startGame();
        engine::Log::SetEchoToStderr(true);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, error)) << log.All();
        EXPECT_EQ(Heli(), nullptr);
        // startGame does not tear down by itself but schedules killCurrentGame, which the next
        // frame runs.
        EXPECT_TRUE(creator->IsInvoking("killCurrentGame"));
        world.Frame(missions_test::kFrame);
        EXPECT_FALSE(creator->IsInvoking("killCurrentGame")) << "the teardown ran in the same frame";
        EXPECT_EQ(engine::Settings::GetInt(GameController::MISSION_INDEX), choice.second) << "nothing stored";
    }
}

// The eleventh mission's helipads are not checked by the loader: a name that matches no helipad keeps the pad
// of the previous flight, with a warning.
TEST_F(MissionRuntime, AHelipadNameThatMatchesNoPadKeepsThePreviousFlightsPad) {
    // A first flight, from pad 3 to pad 1, leaves the pad numbers that the second one falls back
    // on. The 0.2 s after backToMenu lets its teardown finish.
    Prepare(1);
    creator->startGame();
    Run(0.2f);
    creator->backToMenu();
    Run(0.2f);
    WriteMission("Bell47", 10, MissionText("Nowhere01", "helipad02"));
    engine::Settings::SetInt(GameController::MISSION_INDEX, 10);
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    creator->startGame();
    engine::Log::SetEchoToStderr(true);
    // The log counts pads from 1, so "helipad 3" is padInicial 2 and "helipad 1" is padFinal 0.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "Mission/Bell47/Mission_10: no helipad named \"Nowhere01\"; the flight starts on "
                     "helipad 3 again"))
        << log.All();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "no helipad named \"helipad02\"; the target is helipad 1 again"))
        << "letter case counts";
    EXPECT_EQ(creator->padInicial, 2);
    EXPECT_EQ(creator->padFinal, 0);
    ASSERT_NE(Heli(), nullptr);
    EXPECT_LT((Heli()->transform().position() - engine::Vec3{-600, 0, 0}).Length(), 0.01f);
}

} // namespace

namespace {

// The settings file on disk as the next start would read it.
nlohmann::json StoredOnDisk() {
    std::ifstream in(engine::Settings::filePath());
    // With exceptions off, a missing or broken file gives a discarded value instead of a parse
    // error.
    return nlohmann::json::parse(in, nullptr, false);
}

} // namespace

TEST_F(MissionRuntime, ACompletionIsOnDiskAsSoonAsItIsStored) {
    Prepare(1);
    creator->startGame();
    world.Frame(missions_test::kFrame);
    TouchAt({0, 0.2f, 3});
    // 5.05 s falls between the store at 5 s and the teardown at 5.1 s, so the file is read before
    // the end of the flight could have written it.
    Run(5.05f);
    ASSERT_EQ(engine::Settings::GetInt("Bell47_2"), 1);
    EXPECT_EQ(StoredOnDisk()["values"]["Bell47_2"], 1) << "a kill now keeps the completion";
}

// Touches the target, lets 2 of the 5 s before the store pass, ends the flight some other way and checks that
// the completion was stored (on disk too) once.
void ExpectPendingCompletionStored(MissionRuntime& t, MissionCreator& creator,
                                   const std::function<void()>& endEarly) {
    // The caller must have run Prepare(1), since the key checked below is that of mission 1.
    creator.startGame();
    t.Frame();
    t.TouchAt({0, 0.2f, 3});
    t.Run(2);
    endEarly();
    t.Run(0.2f);
    // Only about 2.2 s have passed since the touch, so the value cannot come from the 5 s timer;
    // ending the flight early must have stored it.
    EXPECT_EQ(engine::Settings::GetInt("Bell47_2"), 1);
    EXPECT_EQ(StoredOnDisk()["values"]["Bell47_2"], 1);
    EXPECT_TRUE(creator.gameFinished);
    engine::LogCapture log;
    // This runs to about 6.2 s after the touch, past the moment when the timer would have fired,
    // to show that it does not store again.
    t.Run(4);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, kCompleted)) << "stored once";
}

TEST_F(MissionRuntime, ACompletionPendingWhenTheFlightEndsEarlyIsStoredNotCancelled) {
    Prepare(1);
    ExpectPendingCompletionStored(*this, *creator, [this] { creator->backToMenu(); });
    EXPECT_EQ(Heli(), nullptr);
}

TEST_F(MissionRuntime, ACompletionPendingWhenTheGameQuitsIsStoredBeforeTheLastFlush) {
    Prepare(1);
    // The quit handlers are run by hand while the process lives on, so the file can be read
    // afterwards.
    ExpectPendingCompletionStored(*this, *creator, [] { engine::Application::RunQuitHandlers(); });
}

TEST_F(MissionRuntime, TheLargestStoredMissionIndexStillHasACompletionKey) {
    Prepare(0);
    creator->startGame();
    world.Frame(missions_test::kFrame);
    creator->nomeHelicoptero = "Bell47";
    // This is the largest 32-bit int. The key needs the index plus one, 2147483648, which an int
    // cannot hold, so the sum has to be made in a wider type.
    engine::Settings::SetInt(GameController::MISSION_INDEX, 2147483647);
    // Called directly, without a touch or the 5 s wait, because only the key matters here.
    creator->missionCompleted();
    EXPECT_EQ(engine::Settings::GetInt("Bell47_2147483648"), 1);
    Run(0.2f);
}
