/*
 * Loads meshes and materials by resource name from files on disk and checks either the finished
 * asset or the error text. The fixture points the assets path at the test data directory for the
 * length of a test, while the test of limits writes its own files to a temporary directory first.
 * Loads of broken input must give null and a message that names the cause.
 */
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/data/DataTestSupport.h"
#include "engine/data/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The assets path is static state of Application, so it is saved before it is replaced and put
// back afterwards; otherwise later tests in the same process would look for their files here.
class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Application::assetsPath();
        // The macro has to expand to a string literal, because the two parts are joined at compile
        // time.
        Application::SetAssetsPath(ROTOR_TEST_DATA_DIR "/loaders");
    }
    void TearDown() override { Application::SetAssetsPath(previous_); }
    World world;

private:
    std::string previous_;
};

} // namespace

TEST_F(RenderAssets, MeshesFromPartsAndListsAndMaterialsFromFiles) {
    auto rotor = Resources::Load<Mesh>("Models/Rotor");
    ASSERT_TRUE(rotor);
    EXPECT_EQ(rotor->path, "Models/Rotor");
    // A single box has 24 vertices, so a larger count shows that more than one box's worth of
    // geometry was merged.
    EXPECT_GT(rotor->vertexCount(), 24);
    // 3 * 1.414 + 0.3 is about 4.54, and the tolerance accepts roughly 4.24 to 4.84.
    EXPECT_NEAR(rotor->bounds().size().x, 3 * std::sqrt(2.0f) + 0.3f, 0.3f)
        << "the blade turned by 45 degrees";
    ASSERT_EQ(rotor->colors().size(), static_cast<size_t>(rotor->vertexCount()));
    EXPECT_FLOAT_EQ(rotor->colors().front().r, 0.2f) << "the hub's tint";

    auto tri = Resources::Load<Mesh>("Models/Triangle");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->indexCount(), 3);
    EXPECT_NEAR(tri->normals()[0].y, 1, 1e-5f) << "normals made when the file has none";

    auto red = Resources::Load<Material>("Materials/Red");
    ASSERT_TRUE(red);
    EXPECT_TRUE(red->transparent());
    EXPECT_FLOAT_EQ(red->color.a, 0.5f);
    EXPECT_EQ(red->mainTextureScale, Vec2(4, 2));
}

TEST_F(RenderAssets, BrokenFilesNameWhatIsWrong) {
    std::string error;
    // This overload takes the type at run time and reports a failure through the string as well as
    // by returning null.
    EXPECT_EQ(Resources::Load("Models/Broken", typeid(Mesh), &error), nullptr);
    EXPECT_NE(error.find("Broken"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(Resources::Load("Materials/Wrong", typeid(Material), &error), nullptr);
    EXPECT_NE(error.find("Textures/None"), std::string::npos) << error;
}

TEST(HostileMeshFiles, CountsAndNumbersBeyondTheirLimitsAreOneErrorAndNoMesh) {
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    std::string manyParts = R"({"parts": [)";
    // Each sphere keeps to the limit of 256 for both counts, so only the total can fail: at
    // roughly 256 * 256 = 65536 vertices each, 20 of them come to about 1.3 million, past 1048576.
    for (int i = 0; i < 20; ++i) {
        manyParts += std::string(i ? "," : "") + R"({"primitive": "sphere", "segments": 256, "rings": 256})";
    }
    manyParts += "]}";
    // Several values sit just past what a type can hold: 2147483648 is one more than the largest
    // 32-bit int, 1e39 exceeds the largest float, and 4294967296 would wrap to 0 in 32 bits and
    // pass for a valid index.
    const Case cases[] = {
        // Seventy bytes asking for 1.6 billion vertices.
        {"Huge", R"({"primitive": "sphere", "segments": 40000, "rings": 40000})",
         "\"segments\" needs a whole number from 3 to 256"},
        {"Wide", R"({"primitive": "cylinder", "segments": 2147483648})", "\"segments\" needs a whole number"},
        {"Vast", R"({"primitive": "disc", "segments": 1e30})", "\"segments\" needs a whole number"},
        {"Rings", R"({"primitive": "sphere", "rings": 1})", "\"rings\" needs a whole number from 2 to 256"},
        {"Big", R"({"primitive": "sphere", "radius": 1e39})",
         "\"radius\" needs a number above 0 and at most 1000000"},
        {"Box", R"({"primitive": "box", "size": [1e300, 1, 1]})", "a box's \"size\" needs [x, y, z]"},
        {"Far", R"({"vertices": [[0, 0, 0], [1e300, 0, 0], [0, 0, 1]], "triangles": [0, 1, 2]})",
         "\"vertices\" and \"normals\" need lists of at most 1048576 [x, y, z]"},
        {"Index", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 4294967296]})",
         "\"triangles\" needs indices of the 3 vertices"},
        {"Parts", manyParts, "the parts have more than 1048576 vertices together"},
        {"Moved", R"({"parts": [{"primitive": "box", "position": [0, 1e39, 0]}]})",
         "position, rotation and scale need [x, y, z]"},
    };
    // Declared before the scope that uses its path, so it is destroyed after it.
    datatest::TempDir dir;
    for (const Case& c : cases) {
        dir.Write(std::string("Resources/Models/") + c.name + ".mesh.json", c.text);
    }
    datatest::AssetsScope assets(dir.path());
    World world;
    for (const Case& c : cases) {
        // A fresh string for each case keeps one file's message from satisfying the checks of the
        // next.
        std::string error;
        EXPECT_EQ(Resources::Load(std::string("Models/") + c.name, typeid(Mesh), &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
        // The message must also start its explanation with the file's own name, so that a wrong
        // asset can be found among many.
        EXPECT_NE(error.find(std::string(c.name) + ".mesh.json: "), std::string::npos) << error;
    }
}
