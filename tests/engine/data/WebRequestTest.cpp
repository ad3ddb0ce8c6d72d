/*
 * Serves files through file URLs only from inside the streaming-assets folder, and completes each
 * request in a later world frame rather than in the call that starts it. The fixture lays out a
 * temporary tree, makes it the engine's assets folder and builds URLs from the resulting path. The
 * tests start requests with Get, advance the world by one frame and only then read the error text
 * and the body.
 */
#include "engine/data/WebRequest.h"

#include "DataTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// assets/StreamingAssets with a text, an image-like binary, a file with a space in its name, a secret beside
// the assets folder and symbolic links that point out of the folder.
class StreamingAssets : public ::testing::Test {
protected:
    StreamingAssets() {
        dir.Write("assets/StreamingAssets/Helicopter/AircraftList.txt", "Bell47;Bell206\n");
        // The length 7 is explicit because a plain C string would end at the embedded zero and
        // leave 4 bytes.
        dir.Write("assets/StreamingAssets/Helicopter/Icon.png", std::string("\x89PNG\0\x01\xff", 7));
        dir.Write("assets/StreamingAssets/My Liveries.txt", "red\n");
        dir.Write("secret.txt", "password\n");
        // Both links have paths inside the folder but lead outside it, so only resolving links can
        // tell them from real files.
        std::filesystem::create_symlink(dir.path() / "secret.txt", streaming() / "link.txt");
        std::filesystem::create_directory_symlink(dir.path(), streaming() / "up");
    }

    std::filesystem::path streaming() const { return dir.path() / "assets" / "StreamingAssets"; }
    // No separator is added before rest, so "Evil/x.txt" gives the sibling folder
    // "StreamingAssetsEvil", which a bare prefix comparison would accept.
    std::string Url(const std::string& rest) const { return "file://" + streamingAssetsPath() + rest; }

    // Must stay ahead of assets, whose initialiser uses dir.path().
    datatest::TempDir dir;
    datatest::AssetsScope assets{dir.path() / "assets"};
    World world;
};

} // namespace

TEST_F(StreamingAssets, OnlyFileUrlsInsideTheFolderAreServedOnALaterFrame) {
    EXPECT_EQ(streamingAssetsPath(), streaming().string());
    struct Case {
        std::string url;
        std::string text;  // body expected on success
        std::string error; // part of the error text expected otherwise
    };
    // The climbing URLs end at assets/secret.txt, which does not exist, yet they must report being
    // outside rather than missing. "%2e%2e" decodes to "..", so the folder check has to work on
    // the decoded path.
    const std::vector<Case> cases = {
        {Url("/Helicopter/AircraftList.txt"), "Bell47;Bell206\n", ""},
        {"FILE://localhost" + streamingAssetsPath() + "/Helicopter/AircraftList.txt", "Bell47;Bell206\n", ""},
        {Url("/My%20Liveries.txt"), "red\n", ""},
        {Url("/Helicopter/../Helicopter/AircraftList.txt"), "Bell47;Bell206\n", ""},
        {Url("/../secret.txt"), "", "outside the streaming-assets folder"},
        {Url("/Helicopter/%2e%2e/%2e%2e/secret.txt"), "", "outside the streaming-assets folder"},
        {"file://" + (dir.path() / "secret.txt").string(), "", "outside the streaming-assets folder"},
        {"file:///etc/passwd", "", "outside the streaming-assets folder"},
        {Url("/link.txt"), "", "outside the streaming-assets folder"},
        {Url("/up/secret.txt"), "", "outside the streaming-assets folder"},
        {Url("Evil/x.txt"), "", "outside the streaming-assets folder"},
        {"http://example.com/AircraftList.txt", "", "only file:// URLs"},
        {"jar:file://" + streamingAssetsPath() + "/Helicopter/AircraftList.txt", "", "only file:// URLs"},
        {"file://example.com" + streamingAssetsPath() + "/Helicopter/AircraftList.txt", "", "names no host"},
        {Url("/Helicopter/%zz.txt"), "", "malformed %-escape"},
        {Url("/Helicopter/Missing.txt"), "", "no such file"},
        {Url("/Helicopter"), "", "is a folder"},
        {"Helicopter/AircraftList.txt", "", "not a URL"},
    };
    // Everything is started before the single frame below, in the order of cases, so index i
    // matches in both lists.
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : cases) {
        requests.push_back(WebRequest::Get(c.url));
        EXPECT_FALSE(requests.back()->isDone()) << "never done in the frame it started: " << c.url;
    }
    world.Frame(1.0f / 30);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const WebRequest& r = *requests[i];
        ASSERT_TRUE(r.isDone()) << c.url;
        EXPECT_EQ(r.progress(), 1.0f);
        if (c.error.empty()) {
            EXPECT_EQ(r.error(), "") << c.url;
            EXPECT_EQ(r.text(), c.text) << c.url;
        } else {
            EXPECT_NE(r.error().find(c.error), std::string::npos) << c.url << " -> " << r.error();
            EXPECT_EQ(r.text(), "") << c.url;
        }
    }
}

TEST_F(StreamingAssets, BinaryFilesArriveByteForByte) {
    auto r = WebRequest::Get(Url("/Helicopter/Icon.png"));
    world.Frame(1.0f / 30);
    ASSERT_TRUE(r->isDone());
    // Stops the test here on a wrong size, before the indexing below could run past the end.
    ASSERT_EQ(r->bytes().size(), 7u);
    EXPECT_EQ(r->bytes()[0], 0x89);
    EXPECT_EQ(r->bytes()[4], 0x00);
    EXPECT_EQ(r->bytes()[6], 0xff);
}
