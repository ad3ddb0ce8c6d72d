// Damage and crash: which contacts destroy the helicopter, the wreck that replaces it, the bounds of the
// city, the rotor strike, the single destruction and the return to the menu 4.5 s later; and the brake.

#include "HelicopterRig.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/flight/BreakManager.h"
#include "game/flight/RotorTRigger.h"
#include "game/missions/MissionCreator.h"
#include "game/support/ParamNames.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Vec3;

// The shared fixture builds a world with one helicopter, a mission runtime, an explosion template
// and a shadow object, all joined up before the first frame. The tests then cause damage through a
// reported contact, a direct call to DestroyChopper, the passing of time or the rotor's trigger,
// and read the outcome from the health component and the scene. Removals take effect in a later
// frame, so checks on removed objects run a frame first.
class Damage : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and outlives the world, so a value left by an earlier test would
        // carry over without this reset.
        game::ChopperController::isLanded() = false;
        heli = testrig::MakeHelicopter(world, {10, 50, 20});
        // A mission runtime with no helipads or missions, which says so in the log.
        engine::Log::SetEchoToStderr(false);
        missions = world.CreateObject("MissionCreator")->AddComponent<game::MissionCreator>();
        engine::Log::SetEchoToStderr(true);
        missions->helicopteroIntanciado = heli.root;
        engine::Object* blast = world.CreateTemplate("Blast");
        blast->AddComponent<engine::ParticleSystem>();
        heli.health->detonationPrefab = blast;
        shadow = world.CreateObject("ShadowObject");
        testrig::Frames(world, 1);
    }

    // A contact as the physics sends it: the other object and its speed relative to the helicopter.
    void Touch(const std::string& otherName, float speed) {
        engine::Object* other = world.CreateObject(otherName);
        engine::Collision c;
        c.gameObject = other;
        c.transform = &other->transform();
        // The direction has length 1 (0.6, -0.8, 0), so the magnitude is the speed asked for: 20
        // gives (12, -16, 0). A speed of 0 gives the zero vector.
        c.relativeVelocity = Vec3{3, -4, 0}.Normalized() * speed;
        heli.health->OnCollisionEnter(c);
    }

    std::vector<engine::Rigidbody*> WreckBodies() {
        std::vector<engine::Rigidbody*> parts;
        heli.wreck->GetComponentsInChildren(parts, true);
        return parts;
    }

    size_t Blasts() {
        size_t n = 0;
        for (auto* p : world.FindObjectsOfType<engine::ParticleSystem>()) {
            // Adds 1 for an exact name match. The template is called plain "Blast" and so is not
            // counted.
            n += p->gameObject().name() == "Blast(Clone)";
        }
        return n;
    }

    // Declared first, so it is built before the members that point into it and destroyed after
    // them.
    engine::World world;
    testrig::Helicopter heli;
    game::MissionCreator* missions = nullptr;
    engine::Object* shadow = nullptr;
};

struct ContactCase {
    const char* other; // the other object's name
    float speed;       // relative speed, m/s
    bool destroys;
};

// Damage is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class Contacts : public Damage, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Contacts, FasterThanTwentyMetresPerSecondOrWaterDestroys) {
    const ContactCase& c = GetParam();
    Touch(c.other, c.speed);
    // The speed is recorded for survived contacts too, not just for the one that destroys.
    EXPECT_FLOAT_EQ(heli.health->relativeMagnitude, c.speed);
    EXPECT_EQ(heli.health->chopperDestroied, c.destroys);
    EXPECT_EQ(heli.health->isDestroying, c.destroys);
}

// The limit is strict: 20 survives and 20.01 does not. Water destroys at any speed, even 0, and is
// found as a part of the name ("BayWater_3") with case respected, so "water" and "WATER" count as
// ordinary objects.
INSTANTIATE_TEST_SUITE_P(Cases, Contacts,
                         ::testing::Values(ContactCase{"Building", 20, false},
                                           ContactCase{"Building", 20.01f, true},
                                           ContactCase{"Water", 0, true}, ContactCase{"BayWater_3", 0, true},
                                           ContactCase{"water", 0, false}, ContactCase{"WATER", 5, false}),
                         [](const ::testing::TestParamInfo<ContactCase>& info) {
                             // gtest wants unique names made of letters, digits and underscores,
                             // so the name and the fractional speed go through helpers. The speed
                             // keeps the two Building cases apart.
                             const auto& p = info.param;
                             return gametest::Word(p.other) + "At" + gametest::Number(p.speed) + "Ms" +
                                    (p.destroys ? "Destroys" : "IsSurvived");
                         });

TEST_F(Damage, GentleContactsAskTheMissionRuntimeUntilADestroyingOneWasSeen) {
    engine::Object* pad = world.CreateObject("Helipad01");
    // The target pad must be where the helicopter is. Touch makes another object of the same name
    // for the contact itself.
    pad->transform().SetPosition(heli.root->transform().position());
    missions->helipoints = {pad};
    Touch("Helipad01", 3);
    EXPECT_TRUE(missions->IsInvoking("missionCompleted")) << "landed on the target";
    // Clears the call scheduled by the first contact; left pending, it would make the last check
    // fail.
    missions->CancelInvoke();
    Touch("Building", 25);
    Touch("Helipad01", 3);
    EXPECT_FALSE(missions->IsInvoking("missionCompleted"));
}

TEST_F(Damage, DestructionTurnsTheModelIntoAFallingWreckAndSilencesEverything) {
    // Set before the impact, because the body that holds this velocity is removed by the
    // destruction.
    heli.body->velocity = {0, -25, 5};
    const Vec3 wreckAt = heli.wreck->transform().position();
    Touch("Building", 30);
    game::ChopperController& c = *heli.chopper;
    EXPECT_FALSE(c.engineRunning);
    EXPECT_FALSE(c.enabled());
    EXPECT_FALSE(heli.exhaust->enabled());
    EXPECT_EQ(heli.wreck->transform().parent(), nullptr) << "detached";
    EXPECT_EQ(heli.wreck->transform().position(), wreckAt);
    EXPECT_TRUE(heli.wreck->activeSelf());
    for (engine::Rigidbody* part : WreckBodies()) {
        EXPECT_FLOAT_EQ(part->mass, 60) << "120 - 2 x 30";
        EXPECT_EQ(part->velocity, Vec3(0, -25, 5)) << "the parts carry on with the helicopter's motion";
    }
    EXPECT_EQ(Blasts(), 1u);
    EXPECT_EQ(world.Find("Blast(Clone)")->transform().position(), heli.root->transform().position());
    EXPECT_EQ(shadow->transform().localScale(), Vec3::Zero());
    // The body and the model are still being removed when Touch returns; they are gone after one
    // frame.
    testrig::Frames(world, 1);
    EXPECT_FALSE(heli.root->GetComponent<engine::Rigidbody>()) << "the body is removed";
    EXPECT_EQ(world.Find("Heli/model"), nullptr);
    std::vector<engine::Collider*> colliders;
    heli.root->GetComponentsInChildren(colliders, true);
    // Without a collider the loop below would pass without checking anything.
    ASSERT_FALSE(colliders.empty());
    for (engine::Collider* collider : colliders) {
        EXPECT_FALSE(collider->enabled()) << collider->name();
    }
    std::vector<engine::Collider*> wreckColliders;
    heli.wreck->GetComponentsInChildren(wreckColliders);
    EXPECT_EQ(wreckColliders.size(), 2u);
    EXPECT_TRUE(wreckColliders[0]->enabled());
}

struct MassCase {
    float speed; // of the destroying impact, m/s
    float mass;  // of each wreck part, kg
};

class WreckMass : public Damage, public ::testing::WithParamInterface<MassCase> {};

TEST_P(WreckMass, HarderImpactsGiveLighterPartsDownToTenKilograms) {
    // Sets the speed directly instead of through a contact, so speeds below the destroying limit,
    // such as 0, can be tried as well.
    heli.health->relativeMagnitude = GetParam().speed;
    heli.health->DestroyChopper();
    for (engine::Rigidbody* part : WreckBodies()) {
        EXPECT_FLOAT_EQ(part->mass, GetParam().mass);
    }
}

// The mass is 120 - 2 x speed, but at least 10: 21 gives 78, 55 gives exactly 10, and 90 would
// give -60 and is held at 10.
INSTANTIATE_TEST_SUITE_P(Cases, WreckMass,
                         ::testing::Values(MassCase{0, 120}, MassCase{21, 78}, MassCase{55, 10},
                                           MassCase{90, 10}),
                         [](const ::testing::TestParamInfo<MassCase>& info) {
                             const auto& p = info.param;
                             return "ImpactAt" + gametest::Number(p.speed) + "MsWrecks" +
                                    gametest::Number(p.mass) + "Kg";
                         });

TEST_F(Damage, TheMenuComesBackFourAndAHalfSecondsLaterOnlyOnce) {
    Touch("Building", 30);
    testrig::Frames(world, 100); // 2 s
    // Were this second impact counted, the parts would drop to 120 - 2 x 50 = 20 kg and a second
    // blast would appear.
    Touch("Water", 50);
    heli.health->DestroyChopper();
    EXPECT_EQ(Blasts(), 1u);
    EXPECT_FLOAT_EQ(WreckBodies()[0]->mass, 60) << "a second event changes nothing";
    testrig::Frames(world, 120); // 4.4 s
    EXPECT_TRUE(heli.wreck->activeInHierarchy());
    testrig::Frames(world, 6); // 4.52 s
    EXPECT_EQ(world.Find("crashed"), nullptr) << "the wreck goes at 4.5 s";
    // A return scheduled by the second event at 2 s would still be waiting here, due at 6.5 s.
    EXPECT_FALSE(heli.health->IsInvoking("backToMenu")) << "no second return is scheduled";
    EXPECT_NE(world.Find("Heli"), nullptr);
    testrig::Frames(world, 5); // 4.62 s
    EXPECT_EQ(world.Find("Heli"), nullptr) << "the mission runtime ends the flight 0.1 s later";
}

TEST_F(Damage, TheWreckGoesWithTheHelicopterWhenTheFlightEndsSooner) {
    Touch("Building", 30);
    testrig::Frames(world, 1);
    // The wreck was detached on impact, so it does not go as a child of the root; it has to be
    // removed separately.
    world.Destroy(heli.root);
    testrig::Frames(world, 1);
    EXPECT_EQ(world.Find("crashed"), nullptr);
}

// Bounds are checked every second from 200 s; frames of 0.1 s keep the run short.
struct BoundsCase {
    Vec3 position;
    bool outside;
};

class CityBounds : public Damage, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(CityBounds, LeavingTheCityDestroysFromTwoHundredSeconds) {
    heli.root->transform().SetPosition(GetParam().position);
    // Keeps physics from moving the helicopter off the tested position during the 200 s.
    heli.body->isKinematic = true;
    for (int i = 0; i < 1995; ++i) {
        world.Frame(0.1f);
    }
    EXPECT_FALSE(heli.health->chopperDestroied) << "199.5 s";
    // Ten more frames reach 200.5 s, just past the first check at 200 s.
    for (int i = 0; i < 10; ++i) {
        world.Frame(0.1f);
    }
    EXPECT_EQ(heli.health->chopperDestroied, GetParam().outside);
    if (GetParam().outside) {
        EXPECT_FLOAT_EQ(WreckBodies()[0]->mass, 120) << "no contact: a relative speed of 0";
    }
}

// The limits themselves are outside: 12000 either way in x and z, and 10000 in height. One case
// sits just inside three limits at once, and the last shows that -500 in height is still inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, CityBounds,
    ::testing::Values(BoundsCase{{12000, 50, 0}, true}, BoundsCase{{-12000, 50, 0}, true},
                      BoundsCase{{0, 10000, 0}, true}, BoundsCase{{0, 50, 12000}, true},
                      BoundsCase{{0, 50, -12000}, true}, BoundsCase{{11999, 9999, -11999}, false},
                      BoundsCase{{0, -500, 0}, false}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) {
        const auto& p = info.param;
        return "At" + gametest::Vector(p.position) + (p.outside ? "IsOutside" : "IsInside");
    });

TEST_F(Damage, AnythingInTheRotorsVolumeIsARotorStrike) {
    engine::Object* rotor = testrig::Child(world, *heli.root, "RotorTrigger", {0, 2.5f, 0});
    auto* volume = rotor->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {9, 0.3f, 9};
    rotor->AddComponent<game::RotorTRigger>()->chopperHealth = heli.health;
    testrig::Frames(world, 3);
    EXPECT_FALSE(heli.health->chopperDestroied) << "the helicopter's own hull does not count";

    engine::Object* pole = world.CreateObject("LampPost");
    // The volume spans x from 5.5 to 14.5 around the helicopter at x = 10, with its centre at
    // height 50 + 2.5 = 52.5, so this small box lies inside its edge.
    pole->transform().SetPosition({14, 52.5f, 20});
    pole->AddComponent<engine::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    testrig::Frames(world, 2);
    EXPECT_TRUE(heli.health->chopperDestroied);
    // A rotor strike brings no impact speed, so the value keeps its initial 0.
    EXPECT_EQ(heli.health->relativeMagnitude, 0);
}

TEST_F(Damage, BrakeStopsTheHelicopterForOneInstant) {
    auto* brake = world.CreateObject("Brake")->AddComponent<game::BreakManager>();
    // Gravity gives the last check something to see: a brake that held on would leave the vertical
    // speed at 0.
    heli.body->useGravity = true;
    heli.body->velocity = {20, 5, 0};
    heli.body->angularVelocity = {0, 1, 0};
    // The brake looks up the helicopter during this frame, so it has to run before StopHelicopter.
    testrig::Frames(world, 1);
    EXPECT_EQ(brake->heli.Get(), heli.chopper) << "found by the tag";
    brake->StopHelicopter();
    EXPECT_EQ(heli.body->velocity, Vec3::Zero());
    EXPECT_EQ(heli.body->angularVelocity, Vec3::Zero());
    testrig::Frames(world, 1);
    EXPECT_LT(heli.body->velocity.y, 0) << "gravity acts again";
}

} // namespace
