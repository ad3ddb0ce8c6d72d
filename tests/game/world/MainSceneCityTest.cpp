// The city of the main scene: every helipad of the mission tables stands on land, on a platform of its own
// height when it is up on a roof, with nothing in the 10 m above it; and every street loop carries vehicles,
// a few hundred in all, half turning gradually with a positive speed and half turning at once with a negative
// one, each model facing the way it drives; they keep to their loops, and the boats go round the water.

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/missions/MissionCreator.h"
#include "game/world/CityGenerator.h"
#include "game/world/NPCPath.h"
#include "game/world/NPCPathFollow.h"
#include "game/world/PathMoveController.h"
#include "game/world/PathToMove.h"
#include "game/world/WayPoint.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;

// The main scene loaded and its first frame run, with the settings in a folder of its own.
class MainSceneCity : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data);
        Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        Settings::SetDataDir(data.string());
        SceneManager::LoadScene("Main");
        world.Frame(1.0f / 30);
    }
    void TearDown() override {
        Settings::SetDataDir("");
        std::filesystem::remove_all(data);
    }

    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("rotorcity-main-city-" + std::to_string(getpid()));
    World world;
};

TEST_F(MainSceneCity, EveryHelipadHasAClearColumnAboveItAndLandUnderIt) {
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
}

// Horizontal distance from a point to a closed polyline, m.
float DistanceToLoop(const std::vector<Vec3>& loop, const Vec3& p) {
    float best = INFINITY;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vec2 a{loop[i].x, loop[i].z};
        const Vec2 b{loop[(i + 1) % loop.size()].x, loop[(i + 1) % loop.size()].z};
        const Vec2 q{p.x, p.z};
        const Vec2 ab = b - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        const float t =
            len2 > 0 ? std::clamp(((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, Vec2::Distance(q, a + ab * t));
    }
    return best;
}

TEST_F(MainSceneCity, EveryStreetLoopDrivesAndKeepsItsVehiclesOnIt) {
    world.Frame(1.0f / 30);

    auto* generator = world.FindObjectOfType<game::CityGenerator>();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(generator->city(), nullptr);
    Transform* streets = generator->city()->transform().Find("TrafficPaths");
    ASSERT_NE(streets, nullptr);
    std::map<const game::NPCPath*, int> perPath;
    std::map<const game::NPCPath*, std::vector<Vec3>> loops;
    for (Transform* p : streets->children()) {
        auto* path = p->gameObject().GetComponent<game::NPCPath>();
        ASSERT_NE(path, nullptr) << p->gameObject().name();
        perPath[path] = 0;
        for (const auto& w : path->arrayOfWayPoint) {
            loops[path].push_back(w->transform().position());
        }
    }
    const std::vector<game::NPCPathFollow*> vehicles = world.FindObjectsOfType<game::NPCPathFollow>();
    EXPECT_GE(vehicles.size(), 200u);
    EXPECT_LE(vehicles.size(), 1000u);
    int smooth = 0;
    std::vector<Vec3> starts;
    for (game::NPCPathFollow* v : vehicles) {
        ASSERT_TRUE(v->npcPath);
        ++perPath[v->npcPath.Get()];
        smooth += v->smooth;
        EXPECT_EQ(v->speed > 0, v->smooth)
            << "only a negative speed brings an at-once turner to its waypoints";
        starts.push_back(v->transform().position());
    }
    EXPECT_GT(smooth, static_cast<int>(vehicles.size()) / 3);
    EXPECT_LT(smooth, static_cast<int>(vehicles.size()) * 2 / 3);
    for (const auto& [path, count] : perPath) {
        EXPECT_GE(count, 1) << path->name();
    }

    std::vector<game::PathMoveController*> water = world.FindObjectsOfType<game::PathMoveController>();
    ASSERT_EQ(water.size(), 2u);
    std::vector<Vec3> boatStarts;
    for (game::PathMoveController* m : water) {
        ASSERT_EQ(m->toMove.size(), 3u) << m->name();
        for (const auto& b : m->toMove) {
            boatStarts.push_back(b->transform().position());
        }
    }

    for (int i = 0; i < 150; ++i) {
        world.Frame(1.0f / 30);
    }
    int moved = 0;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        const Transform& t = vehicles[i]->transform();
        const Vec3 at = t.position();
        moved += Vec3::Distance(at, starts[i]) > 30;
        EXPECT_LT(DistanceToLoop(loops[vehicles[i]->npcPath.Get()], at), 6) << vehicles[i]->name();
        EXPECT_NEAR(at.y, starts[i].y, 1e-3f);
        // The model under the follower faces the way the vehicle goes.
        const Vec3 facing = t.GetChild(0)->forward();
        const Vec3 going = t.forward() * (vehicles[i]->speed > 0 ? 1.0f : -1.0f);
        EXPECT_GT(Vec3::Dot(facing, going), 0.999f) << vehicles[i]->name();
    }
    EXPECT_EQ(moved, static_cast<int>(vehicles.size())) << "every vehicle drove off";
    size_t b = 0;
    for (game::PathMoveController* m : water) {
        for (const auto& boat : m->toMove) {
            EXPECT_GT(Vec3::Distance(boat->transform().position(), boatStarts[b++]), 20) << m->name();
        }
    }
}

} // namespace
