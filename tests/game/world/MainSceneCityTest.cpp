// The city around the main scene's helipads: every helipad of the mission tables stands on land, on a
// platform of its own height when it is up on a roof, with nothing in the 10 m above it.

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/missions/MissionCreator.h"
#include "game/world/CityGenerator.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace engine;

TEST(MainSceneCity, EveryHelipadHasAClearColumnAboveItAndLandUnderIt) {
    const auto data = std::filesystem::temp_directory_path() / "rotorcity-main-city";
    std::filesystem::create_directories(data);
    Application::SetAssetsPath(ROTOR_ASSETS_DIR);
    Settings::SetDataDir(data.string());
    World world;
    SceneManager::LoadScene("Main");
    world.Frame(1.0f / 30);
    auto* missions = world.FindObjectOfType<game::MissionCreator>();
    ASSERT_NE(missions, nullptr);
    ASSERT_FALSE(missions->helipoints.empty());
    auto* city = world.FindObjectOfType<game::CityGenerator>();
    if (!city) {
        // The scene's city as the game builds it: the generator with seed 1.
        city = world.CreateObject("CityGenerator")->AddComponent<game::CityGenerator>();
    }
    world.Frame(1.0f / 30);
    ASSERT_EQ(city->plan()->padAreas.size(), missions->helipoints.size()) << "every helipad is found";
    for (const auto& pad : missions->helipoints) {
        ASSERT_TRUE(pad);
        SCOPED_TRACE(pad->name());
        const Vec3 p = pad->transform().position();
        for (float dx : {-10.0f, 0.0f, 10.0f}) {
            for (float dz : {-10.0f, 0.0f, 10.0f}) {
                RaycastHit hit;
                EXPECT_FALSE(Physics::Raycast(Ray{p + Vec3{dx, 10, dz}, Vec3::Down()}, 9.95f,
                                              kDefaultRaycastLayers, hit))
                    << "blocked by " << hit.collider->gameObject().name();
            }
        }
        // Under the pad's own surface: its platform (on a roof) or the ground, never water.
        RaycastHit under;
        ASSERT_TRUE(
            Physics::Raycast(Ray{p + Vec3{8, 10, 8}, Vec3::Down()}, INFINITY, kDefaultRaycastLayers, under));
        const std::string below = under.collider->gameObject().name();
        EXPECT_TRUE(below == "Ground" || below == "HelipadBase_" + pad->name()) << below;
        if (below != "Ground") {
            EXPECT_NEAR(under.point.y, p.y - 0.5f, 0.01f) << "the platform stops under the pad's own slab";
        }
    }
    Settings::SetDataDir("");
    std::filesystem::remove_all(data);
}

} // namespace
