// Weapons and the special aircraft: the fire button and its launchers, the missile's life and its first
// harmless second, the visibility sphere that shows trigger-culled city objects, the blinking texture, the
// bobbing motion and the saucer's height correction.

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiImage.h"
#include "game/flight/BlinkTarget.h"
#include "game/flight/ColisorTrigger.h"
#include "game/flight/FireButton.h"
#include "game/flight/MisselFiring.h"
#include "game/flight/MissilScript.h"
#include "game/flight/UfoPosCorrection.h"
#include "game/flight/floatingscript.h"
#include "game/world/ObjectHideWhenFar.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Builds small worlds by hand, with no scene file, and steps them in frames of 0.02 s. The Weapons
// fixture puts a fire button in the world, then a test adds launchers, runs a frame so that they
// can start, and presses the button. What follows is read back from the world by component or
// object name, since a missile destroys itself and a kept pointer would go stale. The visibility
// sphere, the blinking texture and the saucer use worlds of their own and are checked against
// positions or samples taken over time.
constexpr float kFrame = 1.0f / 50;

class Weapons : public ::testing::Test {
protected:
    // The sprite starts disabled so that finding it enabled later proves a launcher switched it
    // on. The button exists before any launcher does, because the tests add helicopters after
    // this.
    void SetUp() override {
        Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        Object* hud = world.CreateObject("ButtonFire");
        sprite = hud->AddComponent<UiSprite>();
        sprite->SetEnabled(false);
        button = hud->AddComponent<game::FireButton>();
    }

    // The small margin keeps rounding in the summed time from adding a frame: 0.2 s gives steps at
    // 0, 0.02 and so on up to 0.18, which is 10 frames and not 11.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            world.Frame(kFrame);
        }
    }

    // A helicopter 100 m up with the given number of launchers, turned as the attack helicopter's are.
    Object* Helicopter(int launchers) {
        Object* heli = world.CreateObject("Heli");
        heli->transform().SetPosition({0, 100, 0});
        // The first launcher sits at x = -2.1 and any other at 2.1, so two is the largest number
        // that gives each its own place.
        for (int i = 0; i < launchers; ++i) {
            Object* l = world.CreateObject("Launcher", &heli->transform());
            l->transform().SetLocalPosition({i == 0 ? -2.1f : 2.1f, 0, 0});
            l->transform().SetLocalRotation(Quat::Euler(0, 270, 345));
            l->AddComponent<game::MisselFiring>();
        }
        return heli;
    }

    // Asks the world afresh on each call. The pointers hold only until a frame in which a missile
    // is destroyed, so call it again after running frames.
    std::vector<Object*> Missiles() {
        std::vector<Object*> out;
        for (auto* m : world.FindObjectsOfType<game::MissilScript>()) {
            out.push_back(&m->gameObject());
        }
        return out;
    }

    size_t Blasts() {
        size_t n = 0;
        for (auto* p : world.FindObjectsOfType<ParticleSystem>()) {
            // Adds 0 or 1 for each particle system. Matching the name of the spawned copy leaves
            // out other particle systems, such as any with a different name below the blast.
            n += p->gameObject().name() == "MissilExplosion(Clone)";
        }
        return n;
    }

    World world;
    UiSprite* sprite = nullptr;
    game::FireButton* button = nullptr;
};

struct FireCase {
    const char* what;
    int launchers;
    size_t missiles; // launched by one press
};

class FirePress : public Weapons, public ::testing::WithParamInterface<FireCase> {};

// The frame before the press lets the launchers start and show the button, and the frame after it
// lets the missiles appear. A dot product above 0.999 allows the missile's right axis to be about
// 2.6 degrees off forward.
TEST_P(FirePress, EveryLauncherFiresOneMissileForward) {
    Helicopter(GetParam().launchers);
    world.Frame(kFrame);
    EXPECT_EQ(sprite->enabled(), GetParam().launchers > 0) << "only launchers show the button";
    button->onclick();
    world.Frame(kFrame);
    const std::vector<Object*> missiles = Missiles();
    ASSERT_EQ(missiles.size(), GetParam().missiles);
    for (Object* m : missiles) {
        EXPECT_GT(Vec3::Dot(m->transform().right(), Vec3::Forward()), 0.999f) << "thrust points forward";
    }
}

INSTANTIATE_TEST_SUITE_P(Aircraft, FirePress,
                         ::testing::Values(FireCase{"TwoLaunchers", 2, 2}, FireCase{"NoLaunchers", 0, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Weapons, WithoutAFireButtonLaunchersCannotFire) {
    // The button goes before the launcher is created, so the launcher finds none when it starts.
    // The pointer in the fixture is dead from here on.
    world.DestroyImmediate(&button->gameObject());
    Object* heli = Helicopter(1);
    world.Frame(kFrame);
    auto* launcher = heli->GetComponentInChildren<game::MisselFiring>();
    EXPECT_FALSE(launcher->canFire);
    // Calls the launcher directly, as there is no button left to press; with canFire false it must
    // launch nothing.
    launcher->fire();
    world.Frame(kFrame);
    EXPECT_TRUE(Missiles().empty());
}

TEST_F(Weapons, AMissileThatTouchesNothingIsGoneTenSecondsAfterLaunch) {
    Helicopter(1);
    world.Frame(kFrame);
    button->onclick();
    // The two runs bracket the limit: the missile is still there at 9.9 s and gone by 10.1 s.
    // Passing z = 1000 in the first run takes an average of more than 100 m/s.
    Run(9.9f);
    ASSERT_EQ(Missiles().size(), 1u);
    EXPECT_GT(Missiles()[0]->transform().position().z, 1000) << "the motor pushed it off";
    Run(0.2f);
    EXPECT_TRUE(Missiles().empty());
}

struct HitCase {
    const char* what;
    float wall; // distance ahead of the launcher, m
    bool explodes;
};

class MissileHit : public Weapons, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MissileHit, ExplodesOnAHitOnlyAfterItsFirstSecond) {
    Object* wall = world.CreateObject("Wall");
    // The box is 20 m deep and centred 10 m behind its near face, so a wall of 40 spans z = 40 to
    // 60. It is 200 m wide and high around the launch height, which leaves room for the missile to
    // drift.
    wall->transform().SetPosition({0, 100, GetParam().wall + 10});
    wall->AddComponent<BoxCollider>()->size = {200, 200, 20};
    Helicopter(1);
    world.Frame(kFrame);
    button->onclick();
    // Long enough for the far wall to be hit and for the missile to disappear 0.2 s later, yet far
    // short of the ten seconds after which a missile goes by itself.
    Run(2.5f);
    const size_t blasts = Blasts();
    if (GetParam().explodes) {
        EXPECT_EQ(blasts, 1u);
        EXPECT_TRUE(Missiles().empty()) << "gone 0.2 s after the blast";
    } else {
        EXPECT_EQ(blasts, 0u);
        ASSERT_EQ(Missiles().size(), 1u);
        // The far face is at wall + 20, so the missile has crossed the whole box and not merely
        // stopped inside it.
        EXPECT_GT(Missiles()[0]->transform().position().z, GetParam().wall + 20) << "passed through";
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, MissileHit,
                         ::testing::Values(HitCase{"WithinTheFirstSecond", 40, false},
                                           HitCase{"AfterTheFirstSecond", 160, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(VisibilitySphere, ShowsTriggerCulledObjectsOnlyWhileItOverlapsThem) {
    World world;
    Object* building = world.CreateObject("Building");
    building->transform().SetPosition({300, 0, 0});
    auto* volume = building->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {20, 20, 20};
    auto* mesh = building->AddComponent<MeshRenderer>();
    building->AddComponent<game::ObjectHideWhenFar>();

    auto sphereAt = [&](const char* name, Vec3 at, bool visibility) {
        Object* o = world.CreateObject(name);
        o->transform().SetPosition(at);
        auto* body = o->AddComponent<Rigidbody>();
        // Kinematic and free of gravity, a sphere stays exactly where the test puts it. The
        // building has no body of its own, so the spheres bring the one for the trigger contact.
        body->isKinematic = true;
        body->useGravity = false;
        auto* s = o->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 50;
        if (visibility) {
            o->AddComponent<game::ColisorTrigger>();
        }
        return o;
    };
    Object* other = sphereAt("OtherTrigger", {0, 0, 500}, false);
    Object* sphere = sphereAt("Sphere", {0, 0, 0}, true);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_FALSE(mesh->enabled()) << "hidden when the sphere starts";

    // This sphere now overlaps the building but has no ColisorTrigger, so the mesh must stay
    // hidden.
    other->transform().SetPosition({300, 0, 10});
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_FALSE(mesh->enabled()) << "other colliders do not count";

    // The building spans x = 290 to 310. With its radius of 50 the sphere reaches 310 from here,
    // while from 0 it reached only 50.
    sphere->transform().SetPosition({260, 0, 0});
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_EQ(sphere->GetComponent<game::ColisorTrigger>()->colisor.Get(),
              sphere->GetComponent<SphereCollider>());

    // The sphere now ends at x = 150, clear of the building. The other trigger still overlaps it,
    // which must not keep the mesh shown.
    sphere->transform().SetPosition({100, 0, 0});
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_FALSE(mesh->enabled());
}

TEST(SpecialAircraft, ATextureBlinksThreeQuartersOfASecondOnAndAQuarterOff) {
    World world;
    Object* o = world.CreateObject("Target");
    auto* tex = o->AddComponent<UiTexture>();
    auto* blink = o->AddComponent<game::BlinkTarget>();
    blink->tex = tex;
    world.Frame(kFrame);
    EXPECT_TRUE(tex->enabled()) << "nothing starts it by itself";
    blink->BlinkOff();
    std::string seen;
    for (int i = 0; i < 100; ++i) {
        world.Frame(kFrame);
        // Every fifth frame is a sample, so 100 frames give 20. Off for 0.25 s covers the samples
        // at 0.1 and 0.2 s, and the eight from 0.3 to 1.0 s are on before the cycle repeats.
        if (i % 5 == 4) {
            seen += tex->enabled() ? "#" : ".";
        }
    }
    // Sampled every 0.1 s over 2 s, from the call 0.02 s in.
    EXPECT_EQ(seen, ".."
                    "########"
                    ".."
                    "########");
}

TEST(SpecialAircraft, TheSaucerRisesThreeMetresOnceAndBobsHalfAMetreEverySecond) {
    World world;
    Object* saucer = world.CreateObject("Saucer");
    saucer->transform().SetPosition({5, 10, 5});
    saucer->AddComponent<game::UfoPosCorrection>();
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(saucer->transform().position().y, 13);
    // A second frame shows that the three metres are added once and not on each update.
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(saucer->transform().position().y, 13);

    saucer->AddComponent<game::floatingscript>();
    float low = 100;
    float high = -100;
    for (int i = 0; i < 250; ++i) {
        world.Frame(kFrame);
        // Leaves out the first 76 frames, about 1.5 s, so that the start of the motion does not
        // count. The remaining 174 frames cover about three and a half seconds, enough for several
        // bobs.
        if (i > 75) {
            low = std::min(low, saucer->transform().position().y);
            high = std::max(high, saucer->transform().position().y);
        }
    }
    EXPECT_NEAR(high, 13, 0.03f);
    // The motion hangs below the height the saucer had when the script was added: from 13 down to
    // 12.5, not half a metre to both sides.
    EXPECT_NEAR(low, 12.5f, 0.03f);
    EXPECT_FLOAT_EQ(saucer->transform().position().x, 5);
}

} // namespace
