// The Bell47 template's engine sounds, effects, wreck and cockpit instruments as the game loads them.

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/ChopperController.h"
#include "game/flight/ChopperHealth.h"
#include "game/flight/ExhaustGasses.h"
#include "game/flight/RotorTRigger.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;

// Loads the Bell47 template from the assets, places a copy 30 m up with gravity off and checks
// what the flight code relies on. One test reads the references just as loaded, without running a
// frame. Another wrecks the helicopter and follows the wreck's parts and the explosion for about
// five seconds. The last sets attitude and speed by hand and reads the instruments in the panel's
// own frame, so that the helicopter's attitude drops out of the result.
constexpr float kStep = 0.02f; // one physics step per frame, s

class Bell47Template : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        // This flag is static, so a value left by an earlier test would carry over.
        game::ChopperController::isLanded() = false;
        // Created before the load, so that errors from both loading and instantiating are counted.
        engine::LogCapture log;
        std::string error;
        Object* t = engine::Resources::LoadTemplate("Helicopter/Bell47", &error);
        // When this fails, GoogleTest skips the test body, so the tests can use heli without
        // checking it.
        ASSERT_NE(t, nullptr) << error;
        heli = world.Instantiate(*t, {0, 30, 0}, Quat::Identity());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.All();
        // Only the root's body is changed; the parts of the wreck have bodies of their own and
        // still fall.
        heli->GetComponent<engine::Rigidbody>()->useGravity = false;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kStep);
        }
    }

    // The path must exist, as the result is used unchecked. Inactive children such as "crashed"
    // are found too.
    Object& Find(const char* path) { return heli->transform().Find(path)->gameObject(); }

    // A direction in the cockpit panel's frame (+x right, +y towards the pilot, +z up the panel face).
    Vec3 InPanel(const Vec3& worldDirection) {
        return Find("model/Cockpit").transform().InverseTransformDirection(worldDirection);
    }

    engine::World world;
    Object* heli = nullptr;
};

TEST_F(Bell47Template, CarriesItsSoundsEffectsDamageAndRotorStrike) {
    auto* c = heli->GetComponent<game::ChopperController>();
    EXPECT_TRUE(c->EngineStartSound && c->EngineIdleSound && c->EngineHardSound && c->EngineHardGSound);
    EXPECT_TRUE(c->GroundSmoke);
    ASSERT_EQ(c->partExaust.size(), 2u);
    // Comparing addresses shows that the reference points into this copy and not back into the
    // template.
    EXPECT_EQ(c->MainPropeller.Get(), &Find("model/MainRotor")) << "the rotors go with the intact model";
    auto* health = heli->GetComponent<game::ChopperHealth>();
    EXPECT_EQ(health->model.Get(), &Find("model"));
    EXPECT_EQ(health->crashed.Get(), &Find("crashed"));
    EXPECT_FALSE(health->crashed->activeSelf());
    EXPECT_TRUE(health->detonationPrefab);
    auto* exhaust = heli->GetComponent<game::ExhaustGasses>();
    EXPECT_EQ(exhaust->normalExhaustGas.size(), 1u);
    EXPECT_EQ(exhaust->heavyExhaustGas.size(), 1u);
    auto* rotor = Find("RotorTrigger").GetComponent<game::RotorTRigger>();
    EXPECT_EQ(rotor->chopperHealth.Get(), health);
    EXPECT_TRUE(Find("RotorTrigger").GetComponent<engine::Collider>()->isTrigger);
}

TEST_F(Bell47Template, TheWreckFallsApartWithoutBeingFlungAndTheExplosionGoesByItself) {
    Frames(5);
    // Looked up before the crash, so the test does not depend on where the wreck hangs afterwards.
    Object* wreck = &Find("crashed");
    heli->GetComponent<game::ChopperHealth>()->DestroyChopper();
    auto* boom = world.Find("Explosion(Clone)");
    ASSERT_NE(boom, nullptr);
    std::vector<engine::Rigidbody*> parts;
    wreck->GetComponentsInChildren(parts);
    ASSERT_EQ(parts.size(), 5u);
    Frames(2);
    EXPECT_TRUE(boom->GetComponent<engine::AudioSource>()->isPlaying()) << "the bang";
    for (engine::Rigidbody* part : parts) {
        // Two steps of gravity give about 2 * 0.02 * 9.81 = 0.39 m/s, so a speed of 1 would take
        // an extra push.
        EXPECT_LT(part->velocity.Length(), 1)
            << part->name() << ": the parts start apart, nothing pushes them";
    }
    // One more second; free fall covers about 5 m in that time, well past the 1 m asked for below.
    Frames(50);
    for (engine::Rigidbody* part : parts) {
        EXPECT_LT(part->transform().position().y, 29) << part->name() << " falls";
    }
    // Brings the time since the crash to 252 steps, or 5.04 s.
    Frames(200);
    EXPECT_EQ(world.Find("Explosion(Clone)"), nullptr) << "gone once its smoke has cleared";
}

// Seen by the pilot: a left bank turns the horizon clockwise and a nose-down attitude raises it; a climb
// turns the climb needle clockwise from its level position pointing left.
TEST_F(Bell47Template, CockpitHorizonAndClimbNeedleReadTheRightWay) {
    Object& ball = Find("model/Cockpit/HorizonFrame/Horizon");
    const Vec3 restSky = InPanel(ball.transform().TransformDirection(Vec3::Forward()));
    EXPECT_NEAR(restSky.z, 1, 1e-3f) << "sky up the panel at rest";
    // 10 degrees about x puts the nose down, 20 about z banks to the left.
    heli->transform().SetRotation(Quat::Euler(10, 0, 20));
    Frames(10); // during the engine boot, so the attitude stays as set
    const Vec3 sky = InPanel(ball.transform().TransformDirection(Vec3::Forward()));
    EXPECT_NEAR(sky.x, std::sin(20 * engine::kDeg2Rad), 1e-3f)
        << "turned clockwise: the sky's top leans right";
    // Pitch shifts the ball instead of turning it, so its position is compared with that of its
    // fixed frame.
    const Vec3 ballInPanel =
        Find("model/Cockpit").transform().InverseTransformPoint(ball.transform().position());
    const Vec3 frameInPanel =
        Find("model/Cockpit")
            .transform()
            .InverseTransformPoint(Find("model/Cockpit/HorizonFrame").transform().position());
    EXPECT_GT(ballInPanel.z, frameInPanel.z) << "nose down raises the horizon";

    Object& needle = Find("model/Cockpit/VerticalSpeed/Needle");
    // The helicopter is still tilted here, which the panel frame cancels. The tolerance of 1e-3
    // lets the needle be about 2.6 degrees off.
    const Vec3 level = InPanel(needle.transform().TransformDirection(Vec3::Up()));
    EXPECT_NEAR(level.x, -1, 1e-3f) << "level flight points left";
    heli->transform().SetRotation(Quat::Identity());
    auto* body = heli->GetComponent<engine::Rigidbody>();
    for (int i = 0; i < 400; ++i) {
        // Written again before each step, because lift would change the speed once the engine
        // runs. The climb is held for 8 s, which gives the needle time to get there.
        body->velocity = {0, 15, 0};
        world.Frame(kStep);
    }
    const Vec3 climbing = InPanel(needle.transform().TransformDirection(Vec3::Up()));
    // Above 0.9 means within about 26 degrees of straight up.
    EXPECT_GT(climbing.z, 0.9f) << "a climb of 2950 ft/min turns it clockwise to the top";
}

} // namespace
