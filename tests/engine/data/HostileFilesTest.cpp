// Files a careless modder or a hostile user could leave in the content folder: pipes, folders and huge files
// where data files belong, paths and links that lead out of the folder, axes files far beyond any real one.

#include "DataTestSupport.h"
#include "engine/core/Log.h"
#include "engine/data/DataFile.h"
#include "engine/data/InputAxes.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// A quiet log capture: the errors these tests expect stay off the test output.
class QuietLog {
public:
    // The echo switch is global to the log, so the destructor turns it on again for the tests that
    // follow.
    QuietLog() { Log::SetEchoToStderr(false); }
    ~QuietLog() { Log::SetEchoToStderr(true); }
    LogCapture log;
};

} // namespace

TEST(ReadWholeFile, ReadsOnlyRegularFilesWithinTheLimit) {
    datatest::TempDir dir;
    const fs::path small = dir.Write("small.txt", "twelve bytes");
    const fs::path fifo = dir.path() / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string text;
    std::string error;
    // The limit is inclusive: 12 bytes pass with a limit of 12, and the first case below refuses
    // the same file with 11.
    EXPECT_TRUE(ReadWholeFile(small, text, error, 12)) << error;
    EXPECT_EQ(text, "twelve bytes");

    struct Case {
        fs::path file;
        size_t limit;
        std::string why;
    };
    const Case cases[] = {
        {small, 11, "is 12 bytes, more than the 11 bytes a file of this kind may have"},
        {dir.path(), kMaxDataFileBytes, "is a folder, not a file"},
        // A pipe with no writer: opening it plainly would wait for ever.
        {fifo, kMaxDataFileBytes, "is not a regular file"},
        {dir.path() / "none.json", kMaxDataFileBytes, "no such file"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so the check below shows that a refused read leaves the caller's
        // text untouched.
        text = "kept";
        EXPECT_FALSE(ReadWholeFile(c.file, text, error, c.limit)) << c.file;
        EXPECT_EQ(error, c.why) << c.file;
        EXPECT_EQ(text, "kept") << "nothing is read from " << c.file;
    }
}

TEST(ContainedPaths, ASymbolicLinkOutOfTheResourcesFolderIsOneErrorNamingTheResource) {
    // Two separate temporary folders side by side, so the first is not below the assets folder
    // made from the second.
    datatest::TempDir outside;
    const fs::path secret = outside.Write("secret.txt", "not game content");
    datatest::TempDir dir;
    dir.Write("Resources/Inside.txt", "inside");
    fs::create_symlink(secret, dir.path() / "Resources" / "Escape.txt");
    // This link's target lies inside Resources. What counts is where a link leads, not that it is
    // a link.
    fs::create_symlink(dir.path() / "Resources" / "Inside.txt", dir.path() / "Resources" / "Alias.txt");
    // Declared after the folder, so it is destroyed first and the old assets path is back before
    // the folder is deleted.
    datatest::AssetsScope assets(dir.path());
    QuietLog quiet;
    EXPECT_EQ(Resources::LoadText("Escape"), nullptr);
    // Counted before the Alias loads, so the single error belongs to Escape alone.
    EXPECT_EQ(quiet.log.Count(LogLevel::Error), 1) << quiet.log.All();
    EXPECT_TRUE(quiet.log.Contains(LogLevel::Error, "resource \"Escape\" leads outside")) << quiet.log.All();
    ASSERT_NE(Resources::LoadText("Alias"), nullptr) << "a link that stays inside is followed";
    EXPECT_EQ(Resources::LoadText("Alias")->text, "inside");
}

TEST(ContainedPaths, BuildListEntriesOutsideTheAssetsFolderAreRefusedOneErrorEach) {
    datatest::TempDir outside;
    const fs::path foreign = outside.Write("Foreign.json", R"({"objects": [{"name": "Foreign"}]})");
    datatest::TempDir dir;
    dir.Write("Scenes/Good.json", R"({"objects": [{"name": "Good"}]})");
    fs::create_symlink(foreign, dir.path() / "Scenes" / "Linked.json");
    // One good entry and four that lead out: an absolute path, a path with "..", a short name with
    // ".." and a link. A short name stands for Scenes/<name>.json, so "../Escape" turns into
    // "Scenes/../Escape.json" in the message.
    dir.Write("Scenes/BuildList.json", R"({"scenes": ["Good", {"name": "Abs", "file": ")" + foreign.string() +
                                           R"("}, {"name": "Up", "file": "Scenes/../../Foreign.json"},
                                           "../Escape", "Linked"]})");
    datatest::AssetsScope assets(dir.path());
    World world;
    QuietLog quiet;
    ASSERT_EQ(SceneManager::sceneCountInBuildSettings(), 5) << "refused entries keep their positions";
    // Counted before the loads below, so errors that those might log do not enter into it.
    EXPECT_EQ(quiet.log.Count(LogLevel::Error), 4) << quiet.log.All();
    for (const char* entry :
         {"scenes[1]: scene file \"/", "scenes[2]: scene file \"Scenes/../../Foreign.json\"",
          "scenes[3]: scene file \"Scenes/../Escape.json\"",
          "scenes[4]: scene file \"Scenes/Linked.json\" refused: it leads outside"}) {
        EXPECT_TRUE(quiet.log.Contains(LogLevel::Error, entry)) << entry << "\n" << quiet.log.All();
    }
    for (int position = 1; position < 5; ++position) {
        // The load is followed by a frame before the world is searched. Each refused position is
        // tried, and none may bring in the foreign object.
        SceneManager::LoadScene(position);
        world.Frame(0);
        EXPECT_EQ(world.Find("Foreign"), nullptr) << position;
    }
    // Position 0 still works after the four refused ones, so a bad entry does not spoil the good
    // one.
    SceneManager::LoadScene(0);
    world.Frame(0);
    EXPECT_NE(world.Find("Good"), nullptr);
}

TEST(InputAxesFile, AFileFarBeyondAnyRealOneIsRefusedQuicklyNamingItsLimit) {
    datatest::TempDir dir;
    // Two million entries: six megabytes of "{}," where a real file has a few dozen axes.
    std::string huge = R"({"axes": [)";
    // Slightly more than the final size, so the string does not have to grow again and again in
    // the loop.
    huge.reserve(6'000'100);
    for (int i = 0; i < 2'000'000; ++i) {
        huge += i ? ",{}" : "{}";
    }
    // The size in the expected message follows from this: 10 bytes of opening, 2 for the first
    // "{}", 3 for each of the 1,999,999 others and 2 of closing make 6,000,011.
    const fs::path hugeFile = dir.Write("Huge.json", huge + "]}");
    std::string many = R"({"axes": [)";
    for (int i = 0; i < 300; ++i) {
        many += (i ? "," : "") + std::string(R"({"name": "Axis)") + std::to_string(i) + R"("})";
    }
    const fs::path manyFile = dir.Write("Many.json", many + "]}");
    std::string keys = R"({"axes": [{"name": "Roll", "positive": [)";
    for (int i = 0; i < 40; ++i) {
        // 40 key names for one axis, which is 8 more than the 32 allowed.
        keys += std::string(i ? "," : "") + "\"k\"";
    }
    const fs::path keysFile = dir.Write("Keys.json", keys + "]}]}");
    World world;
    QuietLog quiet;
    // The size alone decides here: the file is refused as a whole and no axis is set up.
    EXPECT_EQ(LoadInputAxes(world, hugeFile.string()), 0);
    EXPECT_TRUE(
        quiet.log.Contains(LogLevel::Error, "Huge.json: is 6000011 bytes, more than the 1048576 bytes"))
        << quiet.log.All();
    // Too many axes do not condemn the file: the first 256 are kept, the other 44 are skipped, and
    // one error covers them all.
    EXPECT_EQ(LoadInputAxes(world, manyFile.string()), 256);
    EXPECT_TRUE(quiet.log.Contains(LogLevel::Error, "Many.json: 300 axes, more than the 256 an axes file may "
                                                    "have; the axes after 256 are skipped"))
        << quiet.log.All();
    // Too long a key list costs the axis itself. Roll is the only one in the file, so nothing is
    // loaded.
    EXPECT_EQ(LoadInputAxes(world, keysFile.string()), 0);
    EXPECT_TRUE(
        quiet.log.Contains(LogLevel::Error, "(Roll).positive: expected a list of at most 32 key names"))
        << quiet.log.All();
    // One error for each of the three files, however many entries were at fault.
    EXPECT_EQ(quiet.log.Count(LogLevel::Error), 3) << quiet.log.All();
}

TEST(InputAxesFile, AMissingFileAndTheAxesItLacksAreReportedOnceNotEveryFrame) {
    datatest::TempDir dir;
    dir.Write("Scenes/BuildList.json", R"({"scenes": []})");
    datatest::AssetsScope assets(dir.path());
    World world;
    QuietLog quiet;
    // With no path given, the file is looked for in the assets folder set above, which has none.
    EXPECT_EQ(LoadInputAxes(world), 0);
    for (int frame = 0; frame < 240; ++frame) {
        // An axis that is not set up reads as 0. The two names go through different calls, so both
        // ways of reading are covered.
        EXPECT_EQ(world.input().GetAxis("Mouse X"), 0);
        EXPECT_EQ(world.input().GetAxisRaw("Mouse Y"), 0);
        world.Frame(1.0f / 30);
    }
    // 240 frames make 480 reads, yet there are only three errors: one for the file and one for
    // each axis name.
    EXPECT_EQ(quiet.log.Count(LogLevel::Error), 3) << quiet.log.All();
    EXPECT_TRUE(quiet.log.Contains(LogLevel::Error, "InputAxes.json: no such file")) << quiet.log.All();
    EXPECT_TRUE(quiet.log.Contains(LogLevel::Error, "Input axis Mouse X is not set up")) << quiet.log.All();
    EXPECT_TRUE(quiet.log.Contains(LogLevel::Error, "Input axis Mouse Y is not set up")) << quiet.log.All();
}
