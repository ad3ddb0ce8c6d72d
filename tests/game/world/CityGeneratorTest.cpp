// The generated city: the same seed builds the same city, another seed another; helipads keep a clear column
// and stand on platforms of their height; water is there and stops what falls on it; the ground reaches past
// the out-of-bounds limits; traffic and boat paths follow the naming the path components read.

#include "game/world/CityGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/support/HoldingBackend.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace worldtest {

using namespace engine;
using game::CityGenerator;
using game::CityPlan;

// Writes down the names of the objects its body touches.
class WorldTestContacts : public Behaviour {
    ROTOR_COMPONENT(WorldTestContacts, Behaviour)
public:
    std::vector<std::string> touched; // names of the other objects, in order

    void OnCollisionEnter(const Collision& c) {
        touched.push_back(c.gameObject ? c.gameObject->name() : "?");
    }
};

ROTOR_REFLECT(WorldTestContacts) {
    ROTOR_METHOD(OnCollisionEnter);
}

namespace {

// Pads of every kind: painted by the city on the ground and on a roof, and drawing themselves (a 0.5 m slab
// under their surface, like a pad model) on a roof and on the ground.
struct PadSpec {
    const char* name;
    Vec3 position;
    bool drawsItself;
    float platformTop; // top of the city's platform under the pad, or NAN for none
};
const PadSpec kPads[] = {{"Helipad01", {-2937.5f, 0, 2562.5f}, false, 0.15f},
                         {"Helipad02", {-312.5f, 120, 62.5f}, false, 120},
                         {"Helipad03", {-1562.5f, 60, -937.5f}, true, 59.5f},
                         {"Helipad04", {-3437.5f, 0.5f, -1937.5f}, true, NAN}};

Object* MakePad(World& world, const PadSpec& site) {
    Object* pad = world.CreateObject(site.name);
    pad->transform().SetPosition(site.position);
    world.CreateObject("PivotHelipad", &pad->transform());
    if (site.drawsItself) {
        Object* surface = world.CreateObject("Surface", &pad->transform());
        surface->transform().SetLocalPosition({0, -0.25f, 0});
        surface->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>(Mesh::Box({14, 0.5f, 14}));
        surface->AddComponent<MeshRenderer>();
    }
    return pad;
}

// A small city (3 km across) of the seed: quick to build under the sanitizers. The generator is set up while
// its object sleeps and builds when it wakes, as from a scene file.
CityGenerator* MakeCity(World& world, int seed, float citySize = 3000, float blockPitch = 125) {
    Object* o = world.CreateObject("CityGenerator");
    o->SetActive(false);
    auto* city = o->AddComponent<CityGenerator>();
    city->seed = seed;
    city->citySize = citySize;
    city->blockPitch = blockPitch;
    o->SetActive(true);
    return city;
}

// Every tile mesh's vertices folded into one number.
uint64_t MeshChecksum(const CityGenerator& city) {
    std::vector<MeshRenderer*> renderers;
    city.city()->GetComponentsInChildren(renderers);
    uint64_t h = 1469598103934665603ull;
    for (MeshRenderer* r : renderers) {
        for (const Vec3& v : r->drawnMesh()->vertices()) {
            for (float f : {v.x, v.y, v.z}) {
                h = (h ^ static_cast<uint64_t>(std::llround(f * 100))) * 1099511628211ull;
            }
        }
    }
    return h;
}

// The name of the object whose collider a downward ray from (x, top, z) meets first, "" for none.
std::string HitBelow(float x, float z, float top = 2000, float length = INFINITY) {
    RaycastHit hit;
    if (!Physics::Raycast(Ray{{x, top, z}, Vec3::Down()}, length, kDefaultRaycastLayers, hit)) {
        return "";
    }
    return hit.collider->gameObject().name();
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// One default city with two helipads, shared by the tests that only look at it.
class CityScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world_ = new World();
        for (const PadSpec& p : kPads) {
            MakePad(*world_, p);
        }
        city_ = world_->CreateObject("CityGenerator")->AddComponent<CityGenerator>();
        world_->Frame(0.02f);
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }

    static World* world_;
    static CityGenerator* city_;
};
World* CityScene::world_ = nullptr;
CityGenerator* CityScene::city_ = nullptr;

TEST(CityGenerator, TheSameSeedBuildsTheSameCityAndAnotherSeedAnother) {
    uint64_t sums[3];
    size_t triangles[3];
    const int seeds[3] = {7, 7, 8};
    for (int i = 0; i < 3; ++i) {
        World world;
        CityGenerator* city = MakeCity(world, seeds[i]);
        sums[i] = MeshChecksum(*city);
        triangles[i] = city->triangleCount();
    }
    EXPECT_EQ(sums[0], sums[1]);
    EXPECT_EQ(triangles[0], triangles[1]);
    EXPECT_NE(sums[0], sums[2]);
}

TEST(CityGenerator, TilesAreUploadedAsTheyAreBuiltAndKeepTheirCountsAndBoundsWithinTheirSquare) {
    struct Part {
        std::string name;
        int vertices, indices;
        Bounds bounds;
    };
    std::vector<Part> expected;
    {
        World kept;
        std::vector<MeshRenderer*> renderers;
        MakeCity(kept, 4)->city()->GetComponentsInChildren(renderers);
        for (MeshRenderer* r : renderers) {
            const Mesh& m = *r->drawnMesh();
            EXPECT_FALSE(m.released()) << "the null backend keeps no copies";
            expected.push_back({m.name, m.vertexCount(), m.indexCount(), m.bounds()});
        }
    }

    World uploaded;
    uploaded.GetSystem<RenderSystem>().SetBackend(std::make_unique<HoldingBackend>());
    CityGenerator* city = MakeCity(uploaded, 4);
    std::vector<MeshRenderer*> renderers;
    city->city()->GetComponentsInChildren(renderers);
    ASSERT_EQ(renderers.size(), expected.size());
    const CityPlan& plan = *city->plan();
    const float tile = plan.params.citySize / static_cast<float>(plan.tilesPerSide);
    for (size_t i = 0; i < renderers.size(); ++i) {
        const Mesh& got = *renderers[i]->drawnMesh();
        const Part& want = expected[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.name, want.name);
        EXPECT_TRUE(got.released()) << "the backend holds the tile, so its lists went while building";
        EXPECT_EQ(got.vertexCount(), want.vertices);
        EXPECT_EQ(got.indexCount(), want.indices);
        EXPECT_EQ(got.bounds().min(), want.bounds.min());
        EXPECT_EQ(got.bounds().max(), want.bounds.max());
        // A building on a tile's edge belongs to the tile of its centre, so a tile's meshes reach at most
        // half a block past its square.
        int x = 0;
        int z = 0;
        if (std::sscanf(want.name.c_str(), "Tile_%d_%d_", &x, &z) == 2) {
            const float x0 = -plan.params.citySize * 0.5f + tile * static_cast<float>(x);
            const float z0 = -plan.params.citySize * 0.5f + tile * static_cast<float>(z);
            const float slack = plan.params.blockPitch * 0.5f;
            EXPECT_GE(want.bounds.min().x, x0 - slack);
            EXPECT_GE(want.bounds.min().z, z0 - slack);
            EXPECT_LE(want.bounds.max().x, x0 + tile + slack);
            EXPECT_LE(want.bounds.max().z, z0 + tile + slack);
        }
    }
}

TEST(CityGenerator, DrawsFromItsOwnRandomNumbersOnly) {
    World world;
    Random::Global().Seed(1);
    const uint32_t expected = Random(1).NextUInt();
    MakeCity(world, 3);
    EXPECT_EQ(Random::Global().NextUInt(), expected) << "the city must not draw from the game's generator";
}

TEST(CityGenerator, SizesOutOfRangeAreReportedAndTheDefaultCityIsBuilt) {
    World world;
    LogCapture log;
    Log::SetEchoToStderr(false);
    CityGenerator* city = MakeCity(world, 1, 3000, 0);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CityGenerator: sizes out of range")) << log.All();
    EXPECT_EQ(city->plan()->blocksPerSide, 70);
}

TEST_F(CityScene, NothingIsBuiltInAColumnAboveEachPadAndEachStandsOnAPlatformOfItsHeight) {
    const CityPlan& plan = *city_->plan();
    for (const PadSpec& p : kPads) {
        SCOPED_TRACE(p.name);
        const bool platform = !std::isnan(p.platformTop);
        const float top = platform ? p.platformTop : 0;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray{{p.position.x, top + 10, p.position.z}, Vec3::Down()}, 20,
                                     kDefaultRaycastLayers, hit));
        EXPECT_EQ(hit.collider->gameObject().name(),
                  platform ? std::string("HelipadBase_") + p.name : "Ground");
        EXPECT_NEAR(hit.point.y, top, 0.01f);
        // Rays from 10 m above the platform down to just above it, across the pad, meet nothing.
        for (float dx : {-10.0f, 0.0f, 10.0f}) {
            for (float dz : {-10.0f, 0.0f, 10.0f}) {
                EXPECT_EQ(HitBelow(p.position.x + dx, p.position.z + dz, top + 10, 9.95f), "");
            }
        }
        // No building box of the plan comes within the clear radius, other than the pad's own platform, and
        // beyond it none rises above the approach cone of 1 m per m from the pad's height.
        const float radius = city_->helipadClearRadius;
        for (const game::CityBox& b : plan.boxes) {
            const game::GroundRect r{b.lo.x, b.lo.z, b.hi.x, b.hi.z};
            const float d = r.DistanceTo(p.position.x, p.position.z);
            const std::string owner = b.group >= 0 ? plan.groups[static_cast<size_t>(b.group)].name : "";
            if (d <= radius) {
                EXPECT_EQ(owner, std::string("HelipadBase_") + p.name);
            } else if (owner.rfind("Bridge_", 0) != 0) {
                EXPECT_LE(b.hi.y, p.position.y + (d - radius) + 0.01f) << owner << " at " << d << " m";
            }
        }
        for (const game::CityTree& t : plan.trees) {
            const float d = std::hypot(t.base.x - p.position.x, t.base.z - p.position.z) - t.radius;
            EXPECT_GT(d, radius);
            EXPECT_LE(t.height, p.position.y + (d - radius) + 0.01f);
        }
    }
}

TEST_F(CityScene, TheGroundOrTheSeaLiesUnderEveryPointOutToTheBoundsLimits) {
    for (float x = -11999; x <= 12000; x += 2000) {
        for (float z = -11999; z <= 12000; z += 2000) {
            const std::string below = HitBelow(x, z);
            EXPECT_TRUE(below == "Ground" || StartsWith(below, "Water")) << x << ", " << z << ": " << below;
        }
    }
}

TEST_F(CityScene, BuildingsCollideAndBelongToTheStillBodyOfTheirTile) {
    const CityPlan& plan = *city_->plan();
    int checked = 0;
    for (const game::CityBox& b : plan.boxes) {
        if (checked == 25) {
            break;
        }
        if (b.group < 0 || b.hi.y < 100 ||
            !StartsWith(plan.groups[static_cast<size_t>(b.group)].name, "Block_")) {
            continue;
        }
        RaycastHit hit;
        const Vec3 above{(b.lo.x + b.hi.x) * 0.5f, b.hi.y + 50, (b.lo.z + b.hi.z) * 0.5f};
        ASSERT_TRUE(Physics::Raycast(Ray{above, Vec3::Down()}, 100, kDefaultRaycastLayers, hit));
        EXPECT_GE(hit.point.y, b.hi.y - 0.01f);
        ASSERT_NE(hit.rigidbody, nullptr);
        EXPECT_TRUE(hit.rigidbody->isKinematic);
        EXPECT_TRUE(StartsWith(hit.rigidbody->gameObject().name(), "Buildings_"));
        ++checked;
    }
    EXPECT_EQ(checked, 25) << "downtown has towers over 100 m";
}

TEST_F(CityScene, TileMeshesAreValidAndDrawnWithTheCityMaterials) {
    std::vector<MeshRenderer*> renderers;
    city_->city()->GetComponentsInChildren(renderers);
    ASSERT_EQ(renderers.size(), city_->meshCount());
    EXPECT_LT(renderers.size(), 1000u) << "a few meshes per tile, not one per building";
    for (MeshRenderer* r : renderers) {
        ASSERT_NE(r->drawnMesh(), nullptr);
        EXPECT_EQ(r->drawnMesh()->Validate(), "");
        ASSERT_NE(r->sharedMaterial(), nullptr);
        EXPECT_TRUE(StartsWith(r->sharedMaterial()->name, "City")) << r->sharedMaterial()->name;
    }
}

TEST_F(CityScene, FarTilesDrawTheLeadingTrianglesOfTheirMeshesWithoutTheTrees) {
    std::vector<MeshRenderer*> renderers;
    city_->city()->GetComponentsInChildren(renderers);
    size_t full = 0;
    size_t far = 0;
    for (MeshRenderer* r : renderers) {
        const Mesh& m = *r->drawnMesh();
        full += static_cast<size_t>(m.indexCount() / 3);
        if (r->farIndexCounts.empty()) {
            far += static_cast<size_t>(m.indexCount() / 3);
            continue;
        }
        SCOPED_TRACE(m.name);
        EXPECT_EQ(r->farDistance, city_->farTileDistance);
        ASSERT_EQ(r->farIndexCounts.size(), 1u);
        const int indices = r->farIndexCounts[0];
        EXPECT_GE(indices, 0);
        EXPECT_LT(indices, m.indexCount());
        EXPECT_EQ(indices % 3, 0);
        far += static_cast<size_t>(indices / 3);
    }
    EXPECT_LT(far, full * 2 / 3) << "trees and beams are over a third of the city's triangles";
}

TEST_F(CityScene, TrafficPathsRunOnRoadsAndBoatPathsOnWater) {
    Transform* traffic = city_->city()->transform().Find("TrafficPaths");
    ASSERT_NE(traffic, nullptr);
    EXPECT_GE(traffic->childCount(), 20);
    // Every segment of the first ten loops (ray casts are slow under the sanitizers).
    for (int k = 0; k < 10; ++k) {
        Transform* path = traffic->GetChild(k);
        SCOPED_TRACE(path->gameObject().name());
        std::vector<Vec3> points;
        for (int n = 1; Transform* w = path->Find("WayPoint_" + std::to_string(n)); ++n) {
            points.push_back(w->position());
        }
        ASSERT_GE(points.size(), 8u);
        ASSERT_NE(path->Find("WayPoint_1_ref"), nullptr);
        ASSERT_NE(path->Find("WayPoint_2_ref"), nullptr);
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec3 mid = (points[i] + points[(i + 1) % points.size()]) * 0.5f;
            const std::string below = HitBelow(mid.x, mid.z, 3, 10);
            EXPECT_TRUE(below == "Ground" || StartsWith(below, "Bridge_"))
                << "segment " << i << ": " << below;
        }
    }
    Transform* boats = city_->city()->transform().Find("PointPaths");
    ASSERT_NE(boats, nullptr);
    for (Transform* path : boats->children()) {
        const std::string& name = path->gameObject().name();
        ASSERT_GE(path->childCount(), 8) << name;
        for (int i = 0; i < path->childCount(); ++i) {
            Transform* point = path->Find(name + "-w-" + std::to_string(i));
            ASSERT_NE(point, nullptr) << name << " " << i;
            EXPECT_TRUE(StartsWith(HitBelow(point->position().x, point->position().z, 5), "Water"))
                << name << " " << i;
        }
    }
}

TEST_F(CityScene, WaterIsNamedSoAndStopsABodyThatFallsOnIt) {
    for (const char* name : {"Water_Bay", "Water_River"}) {
        Object* water = world_->Find(name);
        ASSERT_NE(water, nullptr) << name;
        EXPECT_NE(water->GetComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(water->GetComponent<Rigidbody>(), nullptr) << "water is static";
    }
    const CityPlan& plan = *city_->plan();
    const game::CityPath& river = plan.pointPaths.back();
    const Vec3 over = river.points[river.points.size() / 4] + Vec3{0, 20, 0};
    Object* box = world_->CreateObject("Drop");
    box->transform().SetPosition(over);
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    auto* contacts = box->AddComponent<WorldTestContacts>();
    for (int i = 0; i < 150; ++i) {
        world_->Frame(0.02f);
    }
    ASSERT_FALSE(contacts->touched.empty());
    EXPECT_EQ(contacts->touched.front(), "Water_River");
    EXPECT_NEAR(box->transform().position().y, plan.params.waterLevel + 0.5f, 0.1f)
        << "it rests on the water";
    world_->DestroyImmediate(box);
}

} // namespace
} // namespace worldtest
