// The engine's sound layers: their settled volumes and pitches by collective, the load layer by pitch
// attitude, the start-up sound's fade, silence after destroySounds, and one listening test through the
// loopback mix with the game's own engine clips.

#include "HelicopterRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/support/ParamNames.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::AudioSource;
using engine::Vec3;

// Every engine clip in these tests: a looping second of 440 Hz, or a given length of it.
std::shared_ptr<engine::AudioClip> Tone(float seconds) {
    // 8000 samples per second, one channel: 4 s is 32000 samples.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < samples.size(); ++i) {
        // One second holds 440 whole cycles, so the clip loops without a click at the join.
        samples[i] =
            static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 8000));
    }
    return engine::AudioClip::Create("tone", std::move(samples), 1, 8000);
}

AudioSource* SourceOf(const engine::Ref<engine::Object>& o) {
    // Gives null for a sound that was not created yet or is already removed, which the tests
    // assert on before they use the source.
    return o ? o->GetComponent<AudioSource>() : nullptr;
}

// The fixture flies a helicopter held still at 100 m with generated tones as its engine clips, and
// mixes sound into memory instead of a device. Fly sets the collective and lets time pass, after
// which a test reads volume, pitch and play state from the sound objects the controller made. The
// last test swaps in the game's clips and measures the mix itself.
class EngineSound : public ::testing::Test {
protected:
    // Sound mixes into memory; set before the world's sound system opens its output.
    struct UseLoopback {
        UseLoopback() {
            engine::AudioSystem::SetPreferredBackend(engine::AudioBackend::Loopback);
            // Pause and volume are static, so values from an earlier test would otherwise change
            // the mix.
            engine::AudioListener::pause = false;
            engine::AudioListener::volume = 1;
        }
        // Members go in reverse order, so the world and its sound system are gone before the
        // backend preference is put back.
        ~UseLoopback() { engine::AudioSystem::SetPreferredBackend(engine::AudioBackend::Device); }
    } useLoopback;

    void SetUp() override {
        game::ChopperController::isLanded() = false;
        heli = testrig::MakeHelicopter(world, {0, 100, 0});
        heli.body->isKinematic = true;
        game::ChopperController& c = *heli.chopper;
        // Longer than the other clips, so that it outlasts both the boot and the fade and its own
        // end can be tested.
        c.EngineStartSound = Tone(4);
        c.EngineIdleSound = c.EngineHardSound = c.EngineHardGSound = Tone(1);
    }

    // Holds the collective where it is (the ramp stays put) and runs seconds of frames.
    void Fly(float collective, float seconds) {
        heli.chopper->motorInput = heli.chopper->motorInputNext = collective;
        // Rounds instead of cutting off: a quotient such as 1.9 / 0.02 may land just under 95, and
        // truncation would lose a frame.
        testrig::Frames(world, static_cast<int>(std::lround(seconds / testrig::kStep)));
    }

    engine::World world;
    testrig::Helicopter heli;
};

struct LayerCase {
    float collective;
    float idleVolume, hardVolume; // settled
    float pitch;                  // settled, both layers
};

class EngineLayers : public EngineSound, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(EngineLayers, IdleAndHardLayersSettleOnTheCollective) {
    const LayerCase& c = GetParam();
    // The layers move towards their values over time, so 12 s are allowed before comparing to
    // 1e-4.
    Fly(c.collective, 12);
    AudioSource* idle = SourceOf(heli.chopper->EngineIdle);
    AudioSource* hard = SourceOf(heli.chopper->EngineHard);
    ASSERT_TRUE(idle && hard);
    EXPECT_NEAR(idle->volume, c.idleVolume, 1e-4f);
    EXPECT_NEAR(hard->volume, c.hardVolume, 1e-4f);
    EXPECT_NEAR(idle->pitch, c.pitch, 1e-4f);
    EXPECT_NEAR(hard->pitch, c.pitch, 1e-4f);
    EXPECT_TRUE(idle->loop && hard->loop && idle->isPlaying() && hard->isPlaying());
    EXPECT_EQ(idle->minDistance, 100);
}

// Volume rises with the collective from 0.15 to 0.24. The cases 0.89 and 0.9 bracket a step: from
// 0.9 the hard layer goes to 0.3 and both pitches jump from 0.8 to 1.0, while the idle layer stays
// at 0.24.
INSTANTIATE_TEST_SUITE_P(Cases, EngineLayers,
                         ::testing::Values(LayerCase{0, 0.15f, 0.15f, 0.8f},
                                           LayerCase{0.3f, 0.18f, 0.18f, 0.8f},
                                           LayerCase{0.89f, 0.24f, 0.24f, 0.8f},
                                           LayerCase{0.9f, 0.24f, 0.3f, 1.0f},
                                           LayerCase{1, 0.24f, 0.3f, 1.0f}),
                         [](const ::testing::TestParamInfo<LayerCase>& info) {
                             const auto& p = info.param;
                             return "Collective" + gametest::Number(p.collective);
                         });

struct LoadCase {
    float noseDown; // pitch attitude, degrees, positive nose down
    float volume;   // of the hard-under-load layer at collective 0.5 (loudness 0.24)
};

class LoadLayer : public EngineSound, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadLayer, FollowsTheNoseDownAttitudeAtOnce) {
    heli.root->transform().SetRotation(engine::Quat::Euler(GetParam().noseDown, 0, 0));
    // Just five frames, unlike the 12 s above: this layer must have its value without settling.
    Fly(0.5f, 0.1f);
    AudioSource* load = SourceOf(heli.chopper->EngineHardG);
    ASSERT_TRUE(load);
    EXPECT_NEAR(load->volume, GetParam().volume, 1e-4f);
}

// At 20 degrees the volume is 0.8 x 0.24 = 0.192. Nose up at -20 gives the same 0.075 as 5 degrees
// nose down, so the layer stays audible at a lower limit instead of falling to 0.
INSTANTIATE_TEST_SUITE_P(Cases, LoadLayer,
                         ::testing::Values(LoadCase{20, 0.192f}, LoadCase{5, 0.075f}, LoadCase{40, 0.3f},
                                           LoadCase{-20, 0.075f}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             const auto& p = info.param;
                             return "NoseDown" + gametest::Number(p.noseDown) + "Degrees";
                         });

TEST_F(EngineSound, StartUpSoundPlaysThroughTheBootThenFadesOverOneSecond) {
    heli.chopper->engineBootTime = 2;
    // Stops 0.1 s short of the 2 s boot, while the start-up sound is still alone.
    Fly(0, 1.9f);
    AudioSource* start = SourceOf(heli.chopper->EngineStart);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->volume, 1);
    EXPECT_FALSE(start->loop);
    EXPECT_TRUE(start->isPlaying());
    EXPECT_FALSE(heli.chopper->EngineIdle) << "the loops wait for the boot";
    Fly(0, 0.6f);
    EXPECT_TRUE(heli.chopper->engineRunning);
    // Now at 2.5 s, half way through the fade that began at 2 s; the tolerance allows for a frame
    // or two.
    EXPECT_NEAR(start->volume, 0.5f, 0.05f);
    Fly(0, 0.6f);
    EXPECT_EQ(start->volume, 0);
    // Reaches 4.1 s, past the clip's 4 s. Silent since 3 s, the object is removed when the clip
    // ends, not when the fade does.
    Fly(0, 1);
    EXPECT_FALSE(heli.chopper->EngineStart) << "removed once its 4 s clip has ended";
}

TEST_F(EngineSound, DestroySoundsRemovesEveryEngineSound) {
    heli.chopper->engineBootTime = 1;
    // 0.2 s after the boot the start-up sound is still fading and the loops already play, so all
    // four sounds exist at once.
    Fly(0.5f, 1.2f);
    ASSERT_TRUE(heli.chopper->EngineStart && heli.chopper->EngineIdle);
    heli.chopper->destroySounds();
    // Playback stops within the call; the objects themselves go in the next frame.
    EXPECT_FALSE(SourceOf(heli.chopper->EngineIdle)->isPlaying());
    testrig::Frames(world, 1);
    for (const auto* sound : {&heli.chopper->EngineStart, &heli.chopper->EngineIdle,
                              &heli.chopper->EngineHard, &heli.chopper->EngineHardG}) {
        EXPECT_FALSE(*sound);
    }
    // Catches a source that the four references above do not point to.
    EXPECT_TRUE(world.FindObjectsOfType<AudioSource>().empty());
}

// With the game's clips, 30 m from a listener: loud in flight, silent once the sounds are destroyed.
TEST_F(EngineSound, EngineIsAudibleInFlightAndSilentAfterDestroySounds) {
    const std::string sounds = std::string(ROTOR_ASSETS_DIR) + "/Resources/Sounds/";
    game::ChopperController& c = *heli.chopper;
    // Replaces the tones from SetUp before the first frame, so the engine starts with these clips.
    c.EngineStartSound = engine::AudioClip::Load(sounds + "EngineStart.wav");
    c.EngineIdleSound = engine::AudioClip::Load(sounds + "EngineIdle.wav");
    c.EngineHardSound = engine::AudioClip::Load(sounds + "EngineHard.wav");
    c.EngineHardGSound = engine::AudioClip::Load(sounds + "EngineHardG.wav");
    ASSERT_TRUE(c.EngineStartSound && c.EngineIdleSound && c.EngineHardSound && c.EngineHardGSound);
    engine::Object* ears = world.CreateObject("ears");
    ears->transform().SetPosition({0, 100, -30});
    ears->AddComponent<engine::AudioListener>();
    engine::AudioServer& server = world.GetSystem<engine::AudioSystem>().server();
    // The measurement reads the mix from memory, so it means nothing on another backend.
    ASSERT_EQ(server.backend(), engine::AudioBackend::Loopback);

    auto listen = [&] {
        // Half a second of two channels, hence twice the sample rate times 0.5.
        std::vector<float> mix(2 * static_cast<size_t>(0.5f * static_cast<float>(server.sampleRate())));
        server.Render(mix);
        double sum = 0;
        for (float s : mix) {
            sum += static_cast<double>(s) * s;
        }
        // Root mean square over both channels, so the result does not depend on the length of the
        // buffer.
        return std::sqrt(sum / static_cast<double>(mix.size()));
    };
    Fly(0.6f, 5);
    EXPECT_GT(listen(), 0.01) << "the engine is heard in flight (about 0.03)";
    c.destroySounds();
    testrig::Frames(world, 1);
    // A hundred times below the level required in flight, which leaves room for rounding but not
    // for a sound still playing.
    EXPECT_LT(listen(), 1e-4) << "and silent after destroySounds";
}

} // namespace
