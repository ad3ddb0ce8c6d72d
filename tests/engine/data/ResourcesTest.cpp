/*
 * Exercises asset loading through Resources, and the reading of input axes, against fixture or
 * temporary folders. A test first puts an AssetsScope over a folder, registers a loader if its
 * asset type needs one, then loads by path without extension. Success is judged by pointer
 * equality and contents, failure by a null result plus the lines a LogCapture gathered. Echo to
 * stderr is off around calls expected to log errors; the capture records them all the same.
 */
#include "engine/data/Resources.h"

#include "DataTestSupport.h"
#include "engine/core/Log.h"
#include "engine/data/InputAxes.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// An asset type owned by another module, read through the loader registry.
class Palette : public Asset {
public:
    std::string colours; // the file's text
};

// An asset whose decoder asks for the asset it is decoding, as a material naming itself would.
class Loop : public Asset {};

} // namespace

TEST(Resources, TextResourcesAreFoundByPathWithoutExtensionAndShared) {
    datatest::AssetsScope assets(datatest::FixtureAssets());
    std::shared_ptr<TextAsset> notes = Resources::LoadText("Test/Notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text, "Hover over the pad.\n");
    EXPECT_EQ(notes->path, "Test/Notes");
    EXPECT_EQ(Resources::LoadText("Test/Notes"), notes) << "read once, shared afterwards";

    LogCapture log;
    Log::SetEchoToStderr(false);
    EXPECT_EQ(Resources::LoadText("Mission/Bell47/Mission_99"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a miss is the caller's to report";
    // Both paths leave the resources folder, one by climbing and one by being absolute, so each
    // costs an error line, while the plain miss above costs none: the count goes from 0 to 2.
    EXPECT_EQ(Resources::LoadText("../Scenes/Fields"), nullptr);
    EXPECT_EQ(Resources::LoadText("/etc/passwd"), nullptr);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "resource path \"../Scenes/Fields\" must stay inside"));
}

TEST(Resources, OtherAssetTypesComeThroughTheirRegisteredLoader) {
    datatest::TempDir dir;
    dir.Write("Resources/Looks/Night.palette", "navy,black");
    dir.Write("Resources/Looks/Broken.palette", "");
    datatest::AssetsScope assets(dir.path());
    // The explicit return type lets the lambda return both nullptr and a shared_ptr to Palette,
    // which deduction would reject. The loader does not set path; the check further down finds it
    // filled in by Resources.
    Resources::RegisterLoader<Palette>(
        "Palette", {".palette"}, [](const std::string& file, std::string& error) -> std::shared_ptr<Asset> {
            std::ifstream in(file);
            auto p = std::make_shared<Palette>();
            p->colours.assign(std::istreambuf_iterator<char>(in), {});
            // Returning null with a reason in error is how a loader fails; the reason ends up in
            // the log behind the file's path.
            if (p->colours.empty()) {
                error = "no colours";
                return nullptr;
            }
            return p;
        });
    std::shared_ptr<Palette> night = Resources::Load<Palette>("Looks/Night");
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->colours, "navy,black");
    EXPECT_EQ(night->path, "Looks/Night");
    EXPECT_EQ(Resources::Load<Palette>("Looks/Night"), night);
    EXPECT_EQ(Resources::LoadText("Looks/Night"), nullptr) << "each type reads its own extensions";

    LogCapture log;
    Log::SetEchoToStderr(false);
    EXPECT_EQ(Resources::Load<Palette>("Looks/Broken"), nullptr);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Resources/Looks/Broken.palette: no colours"));

    // The test's own pointer must go first, or the asset would still be in use when the unload
    // runs.
    night.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_NE(Resources::Load<Palette>("Looks/Night"), nullptr) << "read again after being dropped";
}

TEST(Resources, AFileThatAsksForItselfFailsInsteadOfRecursing) {
    datatest::TempDir dir;
    dir.Write("Resources/Looks/Loop.loop", "Looks/Loop");
    datatest::AssetsScope assets(dir.path());
    // The inner Load asks for the path whose decoding has not finished. It has to return null at
    // once, which this loader passes on as its own failure; otherwise the two calls would nest
    // until the stack ran out.
    Resources::RegisterLoader<Loop>("Loop", {".loop"}, [](const std::string&, std::string&) {
        return std::static_pointer_cast<Asset>(Resources::Load<Loop>("Looks/Loop"));
    });
    LogCapture log;
    Log::SetEchoToStderr(false);
    EXPECT_EQ(Resources::Load<Loop>("Looks/Loop"), nullptr);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Resources/Looks/Loop.loop: refers to itself")) << log.All();
}

TEST(InputAxes, TheGamesAxesLoadAndBadEntriesAreNamed) {
    World world;
    datatest::AssetsScope assets(ROTOR_ASSETS_DIR);
    EXPECT_GE(LoadInputAxes(world), 4);
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) {
        EXPECT_TRUE(world.input().HasAxis(axis)) << axis;
    }
    world.input().QueueKey("d", true);
    world.Frame(0.1f);
    EXPECT_NEAR(world.input().GetAxis("Horizontal"), 0.3f, 1e-4) << "3 units per second for 0.1 s";

    datatest::TempDir dir;
    // Three entries, one good: axes[0] has text where a number belongs and axes[2] has no name.
    // The result 1 counts the axes taken, and a rejected entry does not stop the ones after it.
    std::filesystem::path file = dir.Write("InputAxes.json", R"({"axes": [
        {"name": "Roll", "positive": ["l"], "sensitivity": "fast"},
        {"name": "Pitch", "positive": ["i"], "negative": ["k"]},
        {"positive": ["x"]}]})");
    // A world of its own: the game's file may bind these names too.
    World fresh;
    LogCapture log;
    Log::SetEchoToStderr(false);
    EXPECT_EQ(LoadInputAxes(fresh, file.string()), 1);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(fresh.input().HasAxis("Pitch"));
    EXPECT_FALSE(fresh.input().HasAxis("Roll"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "InputAxes.json: axes[0] (Roll).sensitivity: expected a number"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "InputAxes.json: axes[2]: expected an axis"));
}
