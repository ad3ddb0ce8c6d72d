// Where F12 screenshots go and what they hold.

#include "engine/platform/Screenshot.h"

#include "ScopedEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using platformtest::ScopedEnv;

// Saves small pictures as screenshots and checks the folder chosen, the file name, the pixels read
// back and the error texts. Each test works in its own temporary folder and points the environment
// variables that steer the choice into it, so the user's real folders stay out of play. The order
// under test is the pictures variable, then the user-dirs file, then Pictures under the home
// folder, with the data folder as the fallback when saving there fails.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rotor-shots-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so root_ can only be set afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // Unequal sides expose swapped dimensions, and the single red corner exposes a flipped or
    // mirrored picture.
    engine::Image Picture() const {
        engine::Image image(4, 3, engine::Color(0, 0, 1, 1));
        image.SetPixel(0, 0, engine::Color(1, 0, 0, 1));
        return image;
    }

    fs::path root_;
};

TEST_F(ScreenshotTest, WritesAReadablePngIntoThePicturesFolder) {
    ScopedEnv pictures("XDG_PICTURES_DIR", (root_ / "Pictures").c_str());
    EXPECT_EQ(engine::PicturesFolder(), (root_ / "Pictures" / "rotorcity").string());
    std::string first, second, error;
    // Neither folder exists yet, so saving has to create the one it uses.
    ASSERT_TRUE(engine::SaveScreenshot(Picture(), (root_ / "data").string(), first, error)) << error;
    ASSERT_TRUE(engine::SaveScreenshot(Picture(), (root_ / "data").string(), second, error)) << error;
    EXPECT_NE(first, second) << "two shots in one second keep both files";
    EXPECT_EQ(fs::path(first).parent_path(), root_ / "Pictures" / "rotorcity");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(fs::path(first).filename().string().rfind("rotorcity-", 0), 0u) << first;

    engine::Image back;
    ASSERT_TRUE(engine::LoadImageFile(first, back, error)) << error;
    ASSERT_EQ(back.width, 4);
    ASSERT_EQ(back.height, 3);
    EXPECT_EQ(back.GetPixel(0, 0), engine::Color(1, 0, 0, 1)) << "the bottom-left pixel stays bottom-left";
    EXPECT_EQ(back.GetPixel(3, 2), engine::Color(0, 0, 1, 1));
}

TEST_F(ScreenshotTest, PicturesFolderComesFromUserDirsWhenTheVariableIsUnset) {
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    // The $HOME in the file below must expand to this folder.
    ScopedEnv home("HOME", root_.c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (root_ / "config").c_str());
    fs::create_directories(root_ / "config");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // folder is looked up.
    std::ofstream(root_ / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                          "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(engine::PicturesFolder(), (root_ / "Bilder" / "rotorcity").string());
    // The second lookup must notice the missing file, so the first answer cannot be kept.
    fs::remove(root_ / "config" / "user-dirs.dirs");
    EXPECT_EQ(engine::PicturesFolder(), (root_ / "Pictures" / "rotorcity").string());
}

TEST_F(ScreenshotTest, FallsBackToTheDataFolderThenFailsWithAReason) {
    // A plain file in the folder's place makes creating anything below it fail, whatever rights
    // the user running the tests has.
    std::ofstream(root_ / "not-a-folder") << "x";
    ScopedEnv pictures("XDG_PICTURES_DIR", (root_ / "not-a-folder").c_str());
    std::string path, error;
    ASSERT_TRUE(engine::SaveScreenshot(Picture(), (root_ / "data").string(), path, error)) << error;
    EXPECT_EQ(fs::path(path).parent_path(), root_ / "data");

    EXPECT_FALSE(engine::SaveScreenshot(Picture(), (root_ / "not-a-folder" / "data").string(), path, error));
    EXPECT_NE(error.find("not-a-folder"), std::string::npos) << error;
    // The data folder worked above, so this failure is down to the empty image.
    EXPECT_FALSE(engine::SaveScreenshot(engine::Image(), (root_ / "data").string(), path, error));
    EXPECT_NE(error.find("no pixels"), std::string::npos) << error;
}

} // namespace
