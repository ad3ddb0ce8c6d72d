/*
 * Exercises scene switching by SceneManager over a temporary build list. Load calls only make a
 * request; the work happens in world.Frame, so a test makes the call, runs one or more frames and
 * then looks at the world. Ref handles show which objects a switch destroyed and which
 * DontDestroyOnLoad kept. The background load is followed frame by frame through its
 * AsyncOperation, and failed loads must leave the current scene in place.
 */
#include "engine/data/SceneManager.h"

#include "DataTestSupport.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A build list of three scenes in a temporary assets folder: a small one, one of 4,500 objects and a file
// that is not JSON.
class SceneLoading : public ::testing::Test {
protected:
    SceneLoading() {
        // An entry may be an object with a name, one with a name and a file, or a bare string.
        // Those without a file are read from Scenes/<name>.json, as First and Broken show.
        dir.Write("Scenes/BuildList.json",
                  R"({"scenes": [{"name": "First"}, {"name": "Big", "file": "Scenes/Big.json"}, "Broken"]})");
        dir.Write("Scenes/First.json", R"({"objects": [{"name": "FirstThing"}]})");
        std::string big = R"({"objects": [)";
        // A block and its 29 parts make 30 objects, so 150 blocks give 4500. Only the parts carry
        // a probe, which gives 150 x 29 = 4350 wake lines. The size makes the building spread over
        // more than one frame.
        for (int i = 0; i < 150; ++i) {
            big +=
                std::string(i ? "," : "") + R"({"name": "Block)" + std::to_string(i) + R"(", "children": [)";
            for (int k = 0; k < 29; ++k) {
                big +=
                    std::string(k ? "," : "") + R"({"name": "Part", "components": [{"type": "DataProbe"}]})";
            }
            big += "]}";
        }
        dir.Write("Scenes/Big.json", big + "]}");
        dir.Write("Scenes/Broken.json", "{\"objects\": [");
        datatest::Events().clear();
    }

    // dir comes first because assets takes its path, and it is destroyed last, after the world and
    // the scope.
    datatest::TempDir dir;
    datatest::AssetsScope assets{dir.path()};
    World world;
};

} // namespace

TEST_F(SceneLoading, LoadSceneReplacesTheScenesAtTheEndOfTheFrameAndKeepsSurvivors) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::GetBuildIndex("Big"), 1);
    // A Ref turns false once its object is destroyed, so it can still be tested after the switch,
    // when a raw pointer would dangle.
    Ref<Object> old(world.CreateObject("Old"));
    Ref<Object> hub(world.CreateObject("Hub"));
    world.DontDestroyOnLoad(hub.Get());
    std::vector<std::string> loaded;
    int id = SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode mode) {
        loaded.push_back(s.name() + (mode == LoadSceneMode::Single ? ":single" : ":additive"));
    });

    SceneManager::LoadScene("First");
    EXPECT_TRUE(old) << "nothing changes before the end of the frame";
    world.Frame(1.0f / 30);
    EXPECT_FALSE(old);
    EXPECT_TRUE(hub);
    ASSERT_NE(world.Find("FirstThing"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "First");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
    EXPECT_EQ(loaded, (std::vector<std::string>{"First:single"}));

    // The callback writes to the local list, so it must be removed before that list goes out of
    // scope.
    SceneManager::RemoveSceneLoaded(id);
    SceneManager::LoadScene(0, LoadSceneMode::Additive);
    world.Frame(1.0f / 30);
    EXPECT_EQ(world.FindGameObjectsWithTag("Untagged").size(), 3u) << "two FirstThing and the hub";
    EXPECT_EQ(loaded.size(), 1u) << "removed callbacks hear nothing";
}

TEST_F(SceneLoading, ABackgroundLoadReportsProgressOverSeveralFramesThenSwitches) {
    Ref<Object> old(world.CreateObject("Old"));
    Ref<Object> hub(world.CreateObject("Hub"));
    world.DontDestroyOnLoad(hub.Get());
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync("Big");
    ASSERT_NE(op, nullptr);
    std::vector<float> progress{op->progress()};
    int frames = 0;
    // The limit of 100 frames turns a load that never ends into a failed isDone check instead of a
    // hang. The checks stand before Frame, because the frame that completes the load also makes
    // the switch.
    while (!op->isDone() && frames < 100) {
        EXPECT_TRUE(old) << "the current scene runs on while the next one loads";
        EXPECT_EQ(world.Find("Block0"), nullptr) << "nothing of the new scene is live before the switch";
        EXPECT_TRUE(datatest::Events().empty()) << "nothing wakes before the whole file is built";
        world.Frame(1.0f / 30);
        progress.push_back(op->progress());
        ++frames;
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->error().empty());
    EXPECT_GE(frames, 4) << "read, at least two batches of building, then the switch";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    // The entry before the last was taken just before the switch, so progress must lie strictly
    // between 0 and 1 there and reach 1 together with the switch.
    EXPECT_GT(progress[progress.size() - 2], 0.0f);
    EXPECT_LT(progress[progress.size() - 2], 1.0f);
    EXPECT_FALSE(old);
    EXPECT_TRUE(hub);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Big");
    EXPECT_EQ(world.objectCount(), 4501u) << "150 blocks of 30 objects and the hub";
    EXPECT_EQ(datatest::Events().size(), 4350u) << "every probe woke once, after the whole file was built";
}

TEST_F(SceneLoading, ScenesThatCannotLoadAreErrorLinesAndLeaveTheCurrentSceneAlone) {
    Ref<Object> old(world.CreateObject("Old"));
    LogCapture log;
    Log::SetEchoToStderr(false);
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(7);
    // A name outside the build list still yields an operation, done and carrying an error, so
    // callers can wait on it like on any other.
    std::shared_ptr<AsyncOperation> unknown = SceneManager::LoadSceneAsync("Nowhere");
    std::shared_ptr<AsyncOperation> broken = SceneManager::LoadSceneAsync("Broken");
    world.Frame(1.0f / 30);
    // Broken is in the build list, so its failure shows only when a frame reads the file. The old
    // scene must therefore not be torn down before the new file has proved readable.
    SceneManager::LoadScene("Broken");
    world.Frame(1.0f / 30);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(old);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Scene 'Nowhere' couldn't be loaded because it is not in the build list"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene at build position 7 couldn't be loaded"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scenes/Broken.json: not valid JSON"));
    EXPECT_TRUE(unknown->isDone());
    EXPECT_FALSE(unknown->error().empty());
    EXPECT_TRUE(broken->isDone());
    EXPECT_FALSE(broken->error().empty());
    // A third scene here would be the remains of a failed load.
    EXPECT_EQ(world.scenes().size(), 2u) << "the survivors' scene and the current one";
}
