/*
 * Tests the audio components end to end in a world whose output is rendered into memory. A frame
 * passes object poses and component state on to the sound server, and Render then draws samples
 * whose RMS tells loudness and, by channel, direction: 0 is left and 1 is right. Other checks look
 * at the playing state, logged warnings and the server's counts of sources and clips.
 * World::Destroy and the release of clips take effect in a frame, so the tests run one before they
 * check.
 */
#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace audiotest;

namespace {

constexpr float kAudible = 0.05f; // RMS of a half-amplitude tone inside its full-volume radius is about 0.35
constexpr float kSilent = 1e-4f;  // RMS of a mix with nothing in it
constexpr float kFrame = 0.02f;   // seconds per test frame

// A world whose sound mixes into memory, a listener object "ears" at the origin looking along +z, and a
// looping 500 Hz tone clip.
class AudioComponents : public ::testing::Test {
protected:
    // Set before the world exists, since its sound system opens the output when the first listener wakes.
    struct UseLoopback {
        // Backend, pause and volume are static and outlive a world, so they are set afresh for
        // each test; the destructor puts the device backend back.
        UseLoopback() {
            AudioSystem::SetPreferredBackend(AudioBackend::Loopback);
            AudioListener::pause = false;
            AudioListener::volume = 1;
        }
        ~UseLoopback() { AudioSystem::SetPreferredBackend(AudioBackend::Device); }
    } useLoopback;

    // Members are built in this order and destroyed in reverse: useLoopback must come before
    // world, and world before ears, which it creates.
    World world;
    std::shared_ptr<AudioClip> tone = AudioClip::Create("tone", SineSamples(500, 1.0f), 1, kRate);
    AudioListener* ears = world.CreateObject("ears")->AddComponent<AudioListener>();

    AudioServer& server() { return world.GetSystem<AudioSystem>().server(); }

    // A playing looping tone on a new object at position, with a full-volume radius of 10 m.
    AudioSource* Tone(const Vec3& position, Transform* parent = nullptr) {
        Object* o = world.CreateObject("tone", parent);
        o->transform().SetPosition(position);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = tone;
        s->loop = true;
        s->minDistance = 10;
        // Far beyond the 5000 m these tests reach, so the far limit plays no part in the levels.
        s->maxDistance = 100000;
        s->Play();
        return s;
    }

    // Runs a frame, then renders the next quarter second of the mix.
    std::vector<float> FrameAndListen() {
        // The frame comes first, so that moves and switches made by the test are in the mix that
        // is rendered.
        world.Frame(kFrame);
        return Render(server(), 0.25f);
    }
};

TEST_F(AudioComponents, SourceOnOneObjectIsHeardByTheListenerOnAnother) {
    ASSERT_EQ(server().backend(), AudioBackend::Loopback);
    AudioSource* s = Tone({0, 0, 5});
    float near = Rms(FrameAndListen());
    EXPECT_GT(near, kAudible);
    EXPECT_TRUE(s->isPlaying());

    // Moved by code: the source follows its object to 100 radii away on the listener's right.
    s->transform().SetPosition({1000, 0, 0});
    std::vector<float> far = FrameAndListen();
    // The level falls as minDistance over distance: 10 / 1000 is 0.01 of the full level heard at 5
    // m.
    EXPECT_NEAR(Rms(far) / near, 0.01f, 0.005f);
    EXPECT_GT(Rms(far, 1), 1.5f * Rms(far, 0));
}

TEST_F(AudioComponents, ListenerFollowsItsObjectsPoseAndSourceItsParent) {
    Object* carrier = world.CreateObject("carrier");
    AudioSource* s = Tone({10, 0, 0}, &carrier->transform());
    std::vector<float> mix = FrameAndListen();
    EXPECT_GT(Rms(mix, 1), 1.5f * Rms(mix, 0)) << "on the right while the listener faces +z";

    // Turned to face -z, the listener has +x on its left.
    ears->transform().SetRotation(Quat::AngleAxis(180, Vec3::Up()));
    mix = FrameAndListen();
    EXPECT_GT(Rms(mix, 0), 1.5f * Rms(mix, 1));

    float before = Rms(mix);
    // The source keeps its 10 m offset from the carrier and ends about 990 m away, where 10 / 990
    // leaves about 0.01 of the level, well under the 0.05 limit.
    carrier->transform().SetPosition({0, 0, 990});
    EXPECT_LT(Rms(FrameAndListen()), 0.05f * before);
    EXPECT_EQ(s->transform().position(), Vec3(10, 0, 990));
}

TEST_F(AudioComponents, MostRecentlyEnabledListenerHearsAndSeveralGiveOneWarning) {
    Tone({0, 0, 5});
    // The capture starts before the second listener exists, so the single warning counted below
    // covers everything from its arrival on.
    LogCapture log;
    auto* farEars = world.CreateObject("far ears")->AddComponent<AudioListener>();
    farEars->transform().SetPosition({0, 0, 5005});
    float heardFromFar = Rms(FrameAndListen());
    EXPECT_EQ(world.GetSystem<AudioSystem>().activeListener(), farEars);
    // At 5000 m from the tone the level is 10 / 5000 = 0.002 of full, while ears, 5 m away, would
    // hear all of it.
    EXPECT_LT(heardFromFar, 0.01f);
    FrameAndListen();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "far ears"));

    farEars->SetEnabled(false);
    EXPECT_GT(Rms(FrameAndListen()), kAudible);
    EXPECT_EQ(world.GetSystem<AudioSystem>().activeListener(), ears);

    // Handing over to a new listener while the old one is destroyed at the end of the frame gives no warning.
    world.Destroy(ears);
    world.CreateObject("new ears")->AddComponent<AudioListener>();
    FrameAndListen();
    FrameAndListen();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(AudioComponents, WithoutAListenerNothingIsHeard) {
    Tone({0, 0, 5});
    world.Destroy(&ears->gameObject());
    // Destroy waits for the end of a frame; this one removes the listener, so the next mix is made
    // without it.
    world.Frame(kFrame);
    EXPECT_LT(Rms(FrameAndListen()), kSilent);
    EXPECT_EQ(world.GetSystem<AudioSystem>().activeListener(), nullptr);
}

TEST_F(AudioComponents, GlobalPauseSilencesEverythingAndResumesIt) {
    AudioSource* playing = Tone({0, 0, 5});
    world.Frame(kFrame);
    AudioListener::pause = true;
    AudioSource* startedDuringPause = Tone({0, 0, 5});
    EXPECT_LT(Rms(FrameAndListen()), kSilent);
    // The pause silences the output without changing the playing state, so neither source needs a
    // new Play afterwards.
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_TRUE(startedDuringPause->isPlaying());

    AudioListener::pause = false;
    EXPECT_GT(Rms(FrameAndListen()), kAudible);
    EXPECT_TRUE(startedDuringPause->isPlaying());
}

TEST_F(AudioComponents, DisabledSourceOrInactiveObjectStops) {
    struct Case {
        const char* what;
        void (*off)(AudioSource&);
        void (*on)(AudioSource&);
    };
    const Case cases[] = {
        {"source disabled", [](AudioSource& s) { s.SetEnabled(false); },
         [](AudioSource& s) { s.SetEnabled(true); }},
        {"object inactive", [](AudioSource& s) { s.gameObject().SetActive(false); },
         [](AudioSource& s) { s.gameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = Tone({0, 0, 5});
        // Otherwise switching back on would start the source again and hide whether it had stayed
        // stopped.
        s->playOnAwake = false;
        c.off(*s);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_LT(Rms(FrameAndListen()), kSilent);
        LogCapture log;
        s->Play();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
        c.on(*s);
        EXPECT_FALSE(s->isPlaying()) << "no playOnAwake: stays stopped";
        // Removed at once, so this case's source cannot reach the next case's mix.
        world.DestroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioComponents, PlayOnAwakeStartsASourceWhenItsObjectBecomesActive) {
    Object* o = world.CreateObject("music");
    // Made inactive before the component is added, so the source wakes only at SetActive(true),
    // with its clip and settings in place.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = tone;
    s->loop = true;
    s->spatialBlend = 0;
    o->transform().SetPosition({5000, 0, 0});
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    std::vector<float> mix = FrameAndListen();
    EXPECT_GT(Rms(mix), kAudible) << "flat: distance does not count";
    EXPECT_NEAR(Rms(mix, 0), Rms(mix, 1), 0.01f);
}

// SendMessage finds Stop and Play by their names, so this fails if either can no longer be looked
// up on the component.
TEST_F(AudioComponents, MethodsAreReachableByName) {
    AudioSource* s = Tone({0, 0, 5});
    s->gameObject().SendMessage("Stop");
    EXPECT_FALSE(s->isPlaying());
    s->gameObject().SendMessage("Play");
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioComponents, CopiesGetTheirOwnVoicesAndDestroyedSourcesFreeThem) {
    Object* prefab = world.CreateTemplate("engine hum");
    auto* original = prefab->AddComponent<AudioSource>();
    original->clip = tone;
    original->loop = true;
    original->minDistance = 100;
    Object* a = world.Instantiate(*prefab);
    Object* b = world.Instantiate(*prefab);
    EXPECT_EQ(server().sourceCount(), 2) << "the template itself has no voice";
    // The copies start without a Play call, through playOnAwake, which is left at its default.
    EXPECT_TRUE(a->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(b->GetComponent<AudioSource>()->minDistance, 100);

    world.Destroy(a);
    world.Frame(kFrame);
    EXPECT_EQ(server().sourceCount(), 1);
    world.Destroy(b);
    world.Frame(kFrame);
    EXPECT_EQ(server().sourceCount(), 0);
}

TEST_F(AudioComponents, ClipsNobodyHoldsAreFreedFromTheOutput) {
    AudioSource* s = Tone({0, 0, 5});
    s->clip = AudioClip::Create("blip", SineSamples(800, 0.1f), 1, kRate);
    world.Frame(kFrame);
    EXPECT_EQ(server().clipCount(), 2);
    // This drops the test's only reference to the blip; the tone stays alive through the fixture,
    // so one clip is left after the next frame.
    s->clip = tone;
    world.Frame(kFrame);
    EXPECT_EQ(server().clipCount(), 1);
    EXPECT_FALSE(s->isPlaying()) << "changing the clip stops the source";
}

TEST_F(AudioComponents, OneShotEndsInAHeadlessRunAsItWouldOnADevice) {
    AudioSource* s = Tone({0, 0, 5});
    s->clip = AudioClip::Create("blip", SineSamples(800, 0.1f), 1, kRate);
    s->loop = false;
    s->Play();
    // Frames alone move playback on, with no rendering: 4 x 0.02 s is 0.08 s of the 0.1 s blip,
    // and two more reach 0.12 s, past its end.
    for (int i = 0; i < 4; ++i) {
        world.Frame(kFrame);
    }
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.08f, 0.005f);
    for (int i = 0; i < 2; ++i) {
        world.Frame(kFrame);
    }
    EXPECT_FALSE(s->isPlaying());
}

} // namespace
