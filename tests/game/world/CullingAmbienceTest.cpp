// Distance culling, the city's traffic sound and the helicopter's blob shadow: vehicles hidden from exactly
// their distance on and out of the simulation meanwhile, the search for a new helicopter, checks that take
// turns, the volume over height, the shadow that real shadows replace and that needs ground within 30 m; and
// the small helpers beside them.

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/world/AudioCity.h"
#include "game/world/CarHideWhenFar.h"
#include "game/world/FindBoxColider.h"
#include "game/world/ListMaterialType.h"
#include "game/world/RandomCarMaterial.h"
#include "game/world/ShadowManager.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Steps small worlds at a fixed 30 frames a second, so that what a component does after so many
// seconds can be checked just before and just after the moment it is due. One fixture owns the
// world and builds the vehicles and the helicopter; the parameterised suites derive from it, which
// leaves a case as one row of a table. The culling and traffic tests never hand the helicopter to
// the component under test, which has to find it for itself. The quality level is static state
// that outlives a world, so the shadow fixture resets it after each test.
constexpr float kFrame = 1.0f / 30;

class Culling : public ::testing::Test {
protected:
    // Time starts from zero in each call and a part of a frame at the end costs a whole one: 1.25
    // s is 37.5 frames and runs 38. Several calls in a row can therefore last a little longer than
    // the sum of their arguments, which the margins in the tests have to allow for.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            world.Frame(kFrame);
        }
    }

    // A vehicle at the origin with one mesh on itself and one on a child.
    game::CarHideWhenFar* Car(Vec3 at = Vec3::Zero()) {
        Object* car = world.CreateObject("Car");
        car->transform().SetPosition(at);
        car->AddComponent<MeshRenderer>();
        // The second renderer sits on a child, so the vehicle counts as hidden or shown as a whole
        // only if the component also reaches its children.
        world.CreateObject("Trim", &car->transform())->AddComponent<MeshRenderer>();
        return car->AddComponent<game::CarHideWhenFar>();
    }

    // The tag is what marks this object as the helicopter; the object name plays no part in the
    // expectations.
    Object* Helicopter(Vec3 at) {
        Object* heli = world.CreateObject("Heli");
        heli->SetTag("Helicopter");
        heli->transform().SetPosition(at);
        return heli;
    }

    // One disabled mesh is enough for false, and an empty list gives true. A true result therefore
    // means something only when the list is known to be filled, which HideDistance checks by
    // expecting two meshes.
    static bool Shown(const game::CarHideWhenFar& car) {
        for (const auto& m : car.meshs) {
            if (!m->enabled()) {
                return false;
            }
        }
        return true;
    }

    World world;
};

struct DistanceCase {
    const char* what;
    Vec3 helicopter;
    bool shown;
};

class HideDistance : public Culling, public ::testing::WithParamInterface<DistanceCase> {};

// The three runs end at about 1.1 s, 3.1 s and 3.4 s. The helicopter is found at about 1.2 s and
// the first check follows 2 s later, at about 3.2 s, so the second run stops just before it and
// the third just after. Changing either delay in the component means moving these times too.
TEST_P(HideDistance, HiddenFromMaxDistanceOnMeasuredFlat) {
    game::CarHideWhenFar* car = Car();
    Helicopter(GetParam().helicopter);
    Run(1.1f);
    EXPECT_FALSE(car->aircraft) << "the first look is after 1.2 s";
    Run(2.0f);
    ASSERT_TRUE(car->aircraft);
    EXPECT_TRUE(Shown(*car)) << "the first check is 2 s after the helicopter was found";
    Run(0.3f);
    EXPECT_EQ(car->meshs.size(), 2u);
    EXPECT_EQ(Shown(*car), GetParam().shown);
}

// The limit is 1000 m, measured in x and z. "Exactly" is a 600-800-1000 triangle and is already
// hidden, so the limit itself belongs to the far side. "HeightDoesNotCount" is 999 m away on the
// flat but about 5100 m in space, and stays visible.
INSTANTIATE_TEST_SUITE_P(Distances, HideDistance,
                         ::testing::Values(DistanceCase{"JustInside", {999.9f, 0, 0}, true},
                                           DistanceCase{"Exactly", {600, 0, 800}, false},
                                           DistanceCase{"HeightDoesNotCount", {0, 5000, 999}, true},
                                           DistanceCase{"Beyond", {0, 0, -1500}, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Culling, AfterTheHelicopterIsGoneVehiclesLookAgainAndResumeWithTheNextOne) {
    game::CarHideWhenFar* car = Car();
    Object* first = Helicopter({5000, 0, 0});
    Run(3.4f);
    ASSERT_FALSE(Shown(*car));
    world.Destroy(first);
    Run(2.0f);
    // With its target destroyed the vehicle has to swap one repeating call for the other: the
    // search is pending again and the distance check is not. Both pending at once would mean
    // checks against an object that no longer exists.
    EXPECT_TRUE(car->IsInvoking("findHeli"));
    EXPECT_FALSE(car->IsInvoking("calculateDistance"));
    EXPECT_FALSE(Shown(*car)) << "the meshes keep their state meanwhile";

    Helicopter({10, 0, 10});
    Run(1.25f);
    EXPECT_TRUE(car->aircraft);
    EXPECT_FALSE(car->IsInvoking("findHeli"));
    EXPECT_TRUE(car->IsInvoking("calculateDistance"));
    // The new helicopter is only about 14 m away, yet finding it does not show the vehicle. The 2
    // s wait before the first check applies again, so the meshes come back only in the next run.
    EXPECT_FALSE(Shown(*car));
    Run(2.0f);
    EXPECT_TRUE(Shown(*car));
}

TEST_F(Culling, AHiddenVehicleLeavesTheSimulationAndComesBackWhereItHasDrivenMeanwhile) {
    game::CarHideWhenFar* car = Car();
    auto* body = car->gameObject().AddComponent<Rigidbody>();
    // A kinematic body without gravity stays where the transform puts it, so the moves made by the
    // test are the only ones.
    body->isKinematic = true;
    body->useGravity = false;
    car->gameObject().AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
    Object* heli = Helicopter({0, 0, 1500});
    PhysicsSystem& physics = world.GetSystem<PhysicsSystem>();
    // Starts 50 m above the given point and reaches 50 m below it. This world has no ground, so a
    // hit can only come from the vehicle's box.
    auto roofAt = [&](Vec3 at, RaycastHit& hit) {
        return physics.Raycast({at + Vec3{0, 50, 0}, Vec3::Down()}, 100, kAllLayers, hit,
                               TriggerQuery::Ignore);
    };
    RaycastHit hit;
    ASSERT_TRUE(roofAt(Vec3::Zero(), hit));
    Run(3.4f);
    ASSERT_FALSE(Shown(*car));
    EXPECT_FALSE(roofAt(Vec3::Zero(), hit)) << "nothing of a hidden vehicle stops a ray";

    const Vec3 drivenTo{40, 0, 0};
    // The vehicle is moved while it is hidden, as its driving would do. The ray must then miss at
    // the new place too, which shows that the move alone does not bring the collider back.
    car->transform().SetPosition(drivenTo);
    Run(0.5f);
    EXPECT_FALSE(roofAt(drivenTo, hit));
    // Puts the helicopter 100 m from the vehicle's new position, well inside the limit; the 2 s
    // run leaves time for another distance check to notice it.
    heli->transform().SetPosition({40, 0, 100});
    Run(2.0f);
    ASSERT_TRUE(Shown(*car));
    ASSERT_TRUE(roofAt(drivenTo, hit));
    EXPECT_EQ(hit.rigidbody, body);
    // The box is 1.5 m high and centred on the vehicle, so its roof is at 0.75 m. Together with
    // the miss at the origin, this shows that the collider returned at the new position and not at
    // the one where it was taken out.
    EXPECT_NEAR(hit.point.y, 0.75f, 1e-3f);
    EXPECT_FALSE(roofAt(Vec3::Zero(), hit));
}

// All 16 vehicles are about 3000 m from the helicopter and so must all be hidden at their first
// check. Only the frame in which each first disappears is recorded, and the set keeps one entry
// for vehicles that share a frame. Twelve different frames are enough, because neighbouring phases
// may round to the same one.
TEST_F(Culling, VehiclesOfDifferentPhasesTakeTheirChecksInDifferentFrames) {
    std::vector<game::CarHideWhenFar*> cars;
    for (int i = 0; i < 16; ++i) {
        cars.push_back(Car({static_cast<float>(i), 0, 0}));
        cars.back()->checkPhase = static_cast<float>(i) / 16;
    }
    Helicopter({0, 0, 3000});
    std::set<int> frames;
    std::vector<bool> done(cars.size(), false);
    for (int f = 0; f < 300; ++f) {
        world.Frame(kFrame);
        for (size_t i = 0; i < cars.size(); ++i) {
            if (!done[i] && !Shown(*cars[i])) {
                done[i] = true;
                frames.insert(f);
            }
        }
    }
    EXPECT_EQ(std::count(done.begin(), done.end(), true), 16);
    EXPECT_GE(frames.size(), 12u) << "no frame pays for all of them";
}

struct VolumeCase {
    float height; // of the helicopter, m
    float volume;
};

class TrafficVolume : public Culling, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(TrafficVolume, FadesFromAHundredToSilenceAtThreeHundred) {
    Object* city = world.CreateObject("AudioCity");
    auto* source = city->AddComponent<AudioSource>();
    auto* audio = city->AddComponent<game::AudioCity>();
    audio->traffic = source;
    Helicopter({0, GetParam().height, 0});
    Run(0.3f);
    EXPECT_NEAR(source->volume, GetParam().volume, 1e-5f);
}

// From 100 m up the volume is 0.8 * (1 - height / 300): 0.533 at 100 m, 0.267 at 200 m and 0 at
// 300 m. Below 100 m it is the full 0.8, so it steps down at 100 m instead of starting the fade
// from 0.8; the 99.9 and 100 rows hold both sides of that step. Heights below ground and far above
// the limit must stay within 0 and 0.8.
INSTANTIATE_TEST_SUITE_P(Heights, TrafficVolume,
                         ::testing::Values(VolumeCase{-5, 0.8f}, VolumeCase{99.9f, 0.8f},
                                           VolumeCase{100, 0.8f * 2 / 3}, VolumeCase{200, 0.8f / 3},
                                           VolumeCase{300, 0}, VolumeCase{1200, 0}),
                         [](const auto& info) {
                             // GoogleTest allows neither a minus sign nor a decimal point in a
                             // test name, so heights become whole tenths with the sign as a word:
                             // 99.9 gives At999TenthsOfAMetre and -5 gives
                             // BelowGround50TenthsOfAMetre.
                             const int tenths = static_cast<int>(info.param.height * 10);
                             return std::string(tenths < 0 ? "BelowGround" : "At") +
                                    std::to_string(std::abs(tenths)) + "TenthsOfAMetre";
                         });

class BlobShadow : public Culling {
protected:
    void SetUp() override {
        Object* ground = world.CreateObject("Ground");
        // The box is 2 m thick and centred at -1, so its top is at y = 0 and the helicopter's y is
        // also its height above the ground.
        ground->transform().SetPosition({0, -1, 0});
        ground->AddComponent<BoxCollider>()->size = {200, 2, 200};
        shadow = world.CreateObject("ShadowObject");
        renderer = shadow->AddComponent<MeshRenderer>();
    }
    void TearDown() override { QualitySettings::Reset(); }

    // The manager is given a material but no shadow object; it has to find the one made in SetUp.
    // The heading is a turn about the vertical axis, in degrees.
    game::ShadowManager* Shadowed(Vec3 at, float heading = 0) {
        Object* heli = Helicopter(at);
        heli->transform().SetRotation(Quat::Euler(0, heading, 0));
        auto* manager = heli->AddComponent<game::ShadowManager>();
        manager->shadowMaterial = std::make_shared<Material>("Transparent");
        return manager;
    }

    Object* shadow = nullptr;
    MeshRenderer* renderer = nullptr;
};

struct QualityCase {
    const char* level;
    bool blob;
};

class ShadowQuality : public BlobShadow, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(ShadowQuality, RealShadowLevelsSwitchTheBlobOffForTheScene) {
    const std::vector<std::string> names = QualitySettings::names();
    // Looks the level up by name, so the cases do not depend on the order of the levels. An
    // unknown name would give an index one past the last level.
    const auto level = std::find(names.begin(), names.end(), GetParam().level) - names.begin();
    QualitySettings::SetQualityLevel(static_cast<int>(level));
    game::ShadowManager* manager = Shadowed({3, 10, 4});
    Run(0.1f);
    EXPECT_EQ(shadow->activeSelf(), GetParam().blob);
    EXPECT_EQ(manager->enabled(), GetParam().blob);
    // Scale and material are expected at every level, including those that switch the blob off:
    // the manager sets the object up in either case.
    EXPECT_FLOAT_EQ(shadow->transform().localScale().x, 36.78188f);
    EXPECT_EQ(renderer->sharedMaterial(), manager->shadowMaterial.get());
}

INSTANTIATE_TEST_SUITE_P(Levels, ShadowQuality,
                         ::testing::Values(QualityCase{"Fastest", true}, QualityCase{"Good", true},
                                           QualityCase{"MobileHigh", false}, QualityCase{"Desktop", false}),
                         [](const auto& info) { return std::string(info.param.level); });

struct GroundCase {
    const char* what;
    float height; // of the helicopter above the ground, m
    int mask;     // MaskForHeli
    bool shown;
};

class ShadowGround : public BlobShadow, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(ShadowGround, LiesFlatOnGroundWithinThirtyMetresTurnedWithTheHeading) {
    const GroundCase& c = GetParam();
    game::ShadowManager* manager = Shadowed({3, c.height, 4}, 70);
    manager->MaskForHeli = c.mask;
    Run(0.1f);
    EXPECT_EQ(renderer->enabled(), c.shown);
    const Vec3 at = shadow->transform().position();
    EXPECT_FLOAT_EQ(at.x, 3);
    EXPECT_FLOAT_EQ(at.z, 4);
    // A shown blob lies 0.1 m above the ground, clear of its surface. With no ground found it
    // stays at the helicopter's own height, and only its renderer is turned off.
    EXPECT_NEAR(at.y, c.shown ? 0.1f : c.height, 1e-4f);
    // The 90 degree pitch lays the blob flat and the 70 is the helicopter's heading.
    EXPECT_LT(Quat::Angle(shadow->transform().rotation(), Quat::Euler(90, 70, 0)), 0.05f);
}

// The rows at 29.8 and 30.2 m enclose the 30 m limit. A mask of -1 has every layer bit set, while
// ~1 clears only bit 0, the layer of the ground, so that row finds nothing even at 10 m.
INSTANTIATE_TEST_SUITE_P(Heights, ShadowGround,
                         ::testing::Values(GroundCase{"Low", 10, -1, true},
                                           GroundCase{"JustWithin", 29.8f, -1, true},
                                           GroundCase{"TooHigh", 30.2f, -1, false},
                                           GroundCase{"GroundOutsideTheMask", 10, ~1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(CityHelpers, ARandomPaintTakesOnlyTheFirstSlot) {
    World world;
    Object* car = world.CreateObject("Car");
    auto* r = car->AddComponent<MeshRenderer>();
    auto trim = std::make_shared<Material>();
    r->sharedMaterials = {std::make_shared<Material>(), trim};
    auto* paint = car->AddComponent<game::RandomCarMaterial>();
    paint->mainCar = car;
    paint->materials = {std::make_shared<Material>("Lit", Color::Red()),
                        std::make_shared<Material>("Lit", Color::Blue())};
    world.Frame(kFrame);
    // The choice is random and no seed is set, so either paint is accepted. What must hold is that
    // the first slot holds one of the two and the second still has its trim.
    EXPECT_TRUE(r->sharedMaterials[0] == paint->materials[0] || r->sharedMaterials[0] == paint->materials[1]);
    EXPECT_EQ(r->sharedMaterials[1], trim);
}

TEST(CityHelpers, DevelopmentAidsReportCutoutMaterialsAndTrimMeshColliderNames) {
    World world;
    LogCapture log;
    auto leaves = std::make_shared<Material>("Cutout");
    leaves->name = "Oak";
    auto plain = std::make_shared<Material>("Lit");
    plain->name = "Brick";
    world.CreateObject("Report")->AddComponent<game::ListMaterialType>()->materialList = {leaves, plain};
    // The ending is cut only where a name is left in front of it: "Roof-mc" becomes "Roof", but
    // "-mcWall" starts with the mark and stays whole, as does a name without it.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Roof-mc", "Roof"}, {"-mcWall", "-mcWall"}, {"Door", "Door"}};
    std::vector<Object*> objects;
    for (const auto& [before, after] : names) {
        objects.push_back(world.CreateObject(before));
        objects.back()->AddComponent<MeshRenderer>();
    }
    auto* rename = world.CreateObject("Rename")->AddComponent<game::FindBoxColider>();
    rename->executar = true;
    world.Frame(kFrame);
    EXPECT_NE(log.All().find("material Cutout --> Oak"), std::string::npos) << log.All();
    EXPECT_EQ(log.All().find("Brick"), std::string::npos);
    // The flag works as a one-shot trigger: the component clears it once the renaming has run.
    EXPECT_FALSE(rename->executar);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(objects[i]->name(), names[i].second);
    }
}

} // namespace
