#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Application::assetsPath();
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
    EXPECT_GT(rotor->vertexCount(), 24);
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
    EXPECT_EQ(Resources::Load("Models/Broken", typeid(Mesh), &error), nullptr);
    EXPECT_NE(error.find("Broken"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(Resources::Load("Materials/Wrong", typeid(Material), &error), nullptr);
    EXPECT_NE(error.find("Textures/None"), std::string::npos) << error;
}
