// The engine's visual effects: which exhaust plume shows by collective and speed, the exhaust sizes, and the
// dust puffs raised only where the helicopter's own down axis meets something within 20 m.

#include "HelicopterRig.h"
#include "engine/render/ParticleSystem.h"
#include "game/support/ParamNames.h"

#include <gtest/gtest.h>

namespace {

using engine::ParticleSystem;
using engine::Vec3;

// The fixture hangs two emitters under the helicopter's model and hands them to the exhaust
// component as its light and heavy plumes. Tests set collective and speed, run frames and read
// back the emit flags; Dust adds ground and a puff template to count what the rotor wash raises.
class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        game::ChopperController::isLanded() = false;
        heli = testrig::MakeHelicopter(world, {0, 100, 0});
        light = Emitter("Light");
        heavy = Emitter("Heavy");
        heli.exhaust->normalExhaustGas = {light};
        heli.exhaust->heavyExhaustGas = {heavy};
    }

    ParticleSystem* Emitter(const std::string& name) {
        auto* e = testrig::Child(world, *heli.model, name)->AddComponent<ParticleSystem>();
        // No particles are needed: the tests look at the emit flag and the sizes.
        e->rate = 0;
        return e;
    }

    engine::World world;
    testrig::Helicopter heli;
    ParticleSystem* light = nullptr;
    ParticleSystem* heavy = nullptr;
};

struct PlumeCase {
    float collective;
    float speed; // m/s, along x
    bool light, heavy;
};

class Plumes : public Effects, public ::testing::WithParamInterface<PlumeCase> {};

TEST_P(Plumes, LightOrHeavyByCollectiveOnlyBelowFifteenMetresPerSecond) {
    const PlumeCase& c = GetParam();
    // Gives the engine time to start, since the plumes are left alone until it runs.
    testrig::Frames(world, 2);
    ASSERT_TRUE(heli.chopper->engineRunning);
    // Both flags start opposite to the expected result, so a component that wrote nothing would
    // fail every case.
    light->emit = !c.light;
    heavy->emit = !c.heavy;
    // Current and target collective are set together, so the ramp has nowhere to move during the
    // frame.
    heli.chopper->motorInput = heli.chopper->motorInputNext = c.collective;
    heli.body->velocity = {c.speed, 0, 0};
    testrig::Frames(world, 1);
    EXPECT_EQ(light->emit, c.light);
    EXPECT_EQ(heavy->emit, c.heavy);
    EXPECT_FLOAT_EQ(heli.exhaust->motorInput, c.collective);
}

// Below 0.25 the light plume shows and above it the heavy one; at exactly 0.25 neither does. Speed
// cuts both off from 15 on, as 14.9 and 15 show at collective 0.9.
INSTANTIATE_TEST_SUITE_P(
    Cases, Plumes,
    ::testing::Values(PlumeCase{0.1f, 0, true, false}, PlumeCase{0.24f, 14.9f, true, false},
                      PlumeCase{0.25f, 0, false, false}, PlumeCase{0.26f, 0, false, true},
                      PlumeCase{0.9f, 14.9f, false, true}, PlumeCase{0.9f, 15, false, false},
                      PlumeCase{0.1f, 40, false, false}),
    [](const ::testing::TestParamInfo<PlumeCase>& info) {
        const auto& p = info.param;
        return "Collective" + gametest::Number(p.collective) + "At" + gametest::Number(p.speed) + "Ms";
    });

TEST_F(Effects, PlumesKeepTheirStateWhileTheEngineBoots) {
    heli.chopper->engineBootTime = 2;
    // Both on is a state that no running case produces, so any update during these 0.2 s of a 2 s
    // boot would show.
    light->emit = true;
    heavy->emit = true;
    testrig::Frames(world, 10);
    EXPECT_FALSE(heli.chopper->engineRunning);
    EXPECT_TRUE(light->emit && heavy->emit);
}

// A ground box whose top is at y = 0, and a dust template.
class Dust : public Effects {
protected:
    void SetUp() override {
        // Must come first: the lines below use the helicopter and emitters it creates.
        Effects::SetUp();
        engine::Object* ground = world.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
        engine::Object* puff = world.CreateTemplate("DustPuff");
        puffTemplate = puff->AddComponent<ParticleSystem>();
        heli.chopper->GroundSmoke = puff;
        heli.chopper->partExaust = {light, heavy};
    }

    // Puts the helicopter at a height and bank, runs a quarter second at collective 0.5 and counts the puffs.
    size_t PuffsAt(float height, float bank) {
        heli.root->transform().SetPositionAndRotation({0, height, 0}, engine::Quat::Euler(0, 0, bank));
        // Holds height and bank while the frames run.
        heli.body->isKinematic = true;
        heli.chopper->motorInput = heli.chopper->motorInputNext = 0.5f;
        // 13 frames of 0.02 s make 0.26 s, enough for puffs at 0.05 s intervals up to 0.25 s:
        // five.
        testrig::Frames(world, 13);
        size_t puffs = 0;
        for (ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>()) {
            // Puffs left from an earlier call in the same test count too, so calls that expect 0
            // belong before one that expects some.
            puffs += p->gameObject().name() == "DustPuff(Clone)";
        }
        return puffs;
    }

    ParticleSystem* puffTemplate = nullptr;
};

TEST_F(Dust, PuffsRiseOnTheGroundUnderTheHelicopterSizedByTheCollective) {
    EXPECT_EQ(PuffsAt(19.8f, 0), 5u) << "one every 0.05 s";
    auto* puff = world.Find("DustPuff(Clone)")->GetComponent<ParticleSystem>();
    EXPECT_NEAR(puff->transform().position().y, 0, 1e-3f);
    EXPECT_FLOAT_EQ(puff->minParticleSize, 2);
    EXPECT_FLOAT_EQ(puff->maxParticleSize, 7.5f);
    // The collective's sizes go to the clone; written to the template, they would carry into later
    // puffs.
    EXPECT_FLOAT_EQ(puffTemplate->minParticleSize, 0.5f) << "the template stays as it was";
    EXPECT_FLOAT_EQ(light->minParticleSize, 0.125f);
    EXPECT_FLOAT_EQ(heavy->maxParticleSize, 0.5f);
}

TEST_F(Dust, NoPuffsWithNothingWithinTwentyMetresAlongTheOwnDownAxis) {
    // The distance along the down axis is height / cos(bank): 12 / 0.5 = 24 is out of reach, 12 /
    // 0.866 = 13.9 is within it.
    EXPECT_EQ(PuffsAt(20.2f, 0), 0u) << "too high";
    EXPECT_EQ(PuffsAt(12, 60), 0u) << "banked 60 degrees the ground is 24 m away along the down axis";
    EXPECT_EQ(PuffsAt(12, 30), 5u) << "at 30 degrees it is 13.9 m away";
}

TEST_F(Dust, TheHelicoptersOwnCollidersAreNotGround) {
    auto* sling = testrig::Child(world, *heli.root, "Sling")->AddComponent<engine::BoxCollider>();
    // The box top is 0.9 m below the root, well before the ground at 5 m. The ray stops there and
    // raises nothing; it does not carry on to the ground behind.
    sling->center = {0, -1, 0};
    sling->size = {1, 0.2f, 1};
    EXPECT_EQ(PuffsAt(5, 0), 0u) << "a load slung below the helicopter meets the ray first";
}

TEST_F(Dust, NoPuffsOnceTheComponentIsOff) {
    // Lets the component run first, at 100 m where no dust rises, so the count still starts from
    // 0.
    testrig::Frames(world, 2);
    heli.chopper->SetEnabled(false);
    EXPECT_EQ(PuffsAt(5, 0), 0u);
}

} // namespace
