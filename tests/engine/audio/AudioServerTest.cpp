/*
 * Plays a test tone through a loopback audio server and checks what comes out: tests render a
 * stretch of the mix and measure loudness, channel balance or zero crossings, while others read
 * state back through getters. The fixture builds a fresh server, clip and listener for each test.
 * Its helpers place a looping source and measure it alone. The tests move playback themselves by
 * calling Render or Advance, so results do not hang on the wall clock. Levels are often compared
 * as ratios between two measurements, which only works if the first source is stopped or released
 * before the second plays.
 */
#include "engine/audio/AudioServer.h"

#include "AudioTestUtil.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace engine;
using namespace audiotest;

namespace {

// A sine of amplitude 0.5 at full gain has an RMS of 0.5 / sqrt(2), about 0.35, in one channel.
// The limit is a seventh of that, which leaves room for panning.
constexpr float kAudible = 0.05f; // RMS a half-amplitude tone near the listener clearly exceeds
constexpr float kSilent = 1e-4f;  // RMS of a mix with nothing in it

// A loopback server, a listener at the origin looking along +z, and one looping 500 Hz tone.
class AudioServerTest : public ::testing::Test {
protected:
    AudioServer server{{AudioBackend::Loopback, kRate}};
    AudioClipId tone;

    // The backend is asserted first because without loopback there is no mix to measure; a fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_EQ(server.backend(), AudioBackend::Loopback);
        // One second holds exactly 500 cycles, so the end of the clip meets its start without a
        // jump when it loops.
        tone = server.CreateClip("tone", SineSamples(500, 1.0f), 1, kRate);
        ASSERT_TRUE(tone);
        server.SetListener({0, 0, 0}, Vec3::Forward(), Vec3::Up());
    }

    // A looping spatial tone source at position with the given full-volume radius.
    AudioSourceId Tone(const Vec3& position, float minDistance = 100.0f) {
        // The source is returned silent: callers must call Play. The large maximum distance lies
        // beyond every position used here, so it does not limit the falloff unless a test lowers
        // it.
        AudioSourceId s = server.CreateSource();
        server.SetClip(s, tone);
        server.SetLoop(s, true);
        server.SetMinDistance(s, minDistance);
        server.SetMaxDistance(s, 100000.0f);
        server.SetPosition(s, position);
        return s;
    }

    // Stopping at the end keeps this source out of the next measurement. The source itself stays
    // alive, so its handle can still be used.
    float PlayAndMeasure(AudioSourceId s) {
        server.Play(s);
        float rms = Rms(Render(server, 0.25f));
        server.Stop(s);
        return rms;
    }
};

TEST_F(AudioServerTest, PlayingSourceIsAudibleAndStoppedOneIsNot) {
    AudioSourceId s = Tone({0, 0, 5});
    EXPECT_LT(Rms(Render(server, 0.1f)), kSilent);
    server.Play(s);
    EXPECT_TRUE(server.IsPlaying(s));
    EXPECT_GT(Rms(Render(server, 0.25f)), kAudible);
    server.Stop(s);
    EXPECT_FALSE(server.IsPlaying(s));
    EXPECT_LT(Rms(Render(server, 0.1f)), kSilent);
}

// The silencing call comes after Play, so it has to act on a source that is already sounding. Rms
// skips the first 1024 frames, about 21 ms, so a short fade at the start of the render does not
// count.
TEST_F(AudioServerTest, SilencedSourcesRenderNothing) {
    struct Case {
        const char* what;
        std::function<void(AudioServer&, AudioSourceId)> silence;
    };
    const Case cases[] = {
        {"volume 0", [](AudioServer& a, AudioSourceId s) { a.SetVolume(s, 0); }},
        {"master volume 0", [](AudioServer& a, AudioSourceId) { a.SetMasterVolume(0); }},
        {"global pause", [](AudioServer& a, AudioSourceId) { a.SetPaused(true); }},
        {"source paused", [](AudioServer& a, AudioSourceId s) { a.Pause(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSourceId s = Tone({0, 0, 5});
        server.Play(s);
        c.silence(server, s);
        EXPECT_LT(Rms(Render(server, 0.25f)), kSilent);
        // Pause and master volume belong to the server, not the source. Left as they are, they
        // would silence the following cases too and let those pass for the wrong reason.
        server.SetPaused(false);
        server.SetMasterVolume(1);
        server.ReleaseSource(s);
    }
}

// Covers four states a source can be in around a global pause: running before it, paused on its
// own, never started, and started while it is on. Only the first and last may sound afterwards.
TEST_F(AudioServerTest, GlobalPauseResumesExactlyTheSourcesItHeld) {
    AudioSourceId playing = Tone({0, 0, 5});
    AudioSourceId userPaused = Tone({0, 0, 5});
    AudioSourceId stopped = Tone({0, 0, 5});
    AudioSourceId startedDuringPause = Tone({0, 0, 5});
    server.Play(playing);
    server.Play(userPaused);
    server.Pause(userPaused);

    server.SetPaused(true);
    server.Play(startedDuringPause);
    // IsPlaying reports the source's own state, so it stays true under the global pause although
    // the mix is silent.
    EXPECT_TRUE(server.IsPlaying(playing));
    EXPECT_TRUE(server.IsPlaying(startedDuringPause));
    EXPECT_LT(Rms(Render(server, 0.25f)), kSilent);
    float heldAt = server.PlaybackPosition(playing);

    server.SetPaused(false);
    EXPECT_TRUE(server.IsPlaying(playing));
    EXPECT_TRUE(server.IsPlaying(startedDuringPause));
    EXPECT_FALSE(server.IsPlaying(userPaused));
    EXPECT_FALSE(server.IsPlaying(stopped));
    EXPECT_NEAR(server.PlaybackPosition(playing), heldAt, 1e-3f);
    EXPECT_GT(Rms(Render(server, 0.25f)), kAudible);
    // The source's own pause outlives the global one and needs its own UnPause.
    server.UnPause(userPaused);
    EXPECT_TRUE(server.IsPlaying(userPaused));
}

// With a radius of 100, distances 5 and 90 both give full volume, while 1000 gives 100 / 1000 =
// 0.1.
TEST_F(AudioServerTest, GainFallsBeyondTheMinimumDistanceAndStopsAtTheMaximum) {
    float near = PlayAndMeasure(Tone({0, 0, 5}));
    float insideRadius = PlayAndMeasure(Tone({0, 0, 90}));
    float tenRadiiAway = PlayAndMeasure(Tone({0, 0, 1000}));
    EXPECT_GT(near, kAudible);
    EXPECT_NEAR(insideRadius, near, 0.02f * near);
    // Inverse distance: ten times the radius is a tenth of the amplitude.
    EXPECT_NEAR(tenRadiiAway / near, 0.1f, 0.02f);

    // The distance is capped at the maximum before the gain is worked out: 2000 counts as 1000,
    // giving 0.1 and not 0.05. Past the maximum the source therefore stays audible at a constant
    // level.
    AudioSourceId capped = Tone({0, 0, 2000});
    server.SetMaxDistance(capped, 1000);
    EXPECT_NEAR(PlayAndMeasure(capped), tenRadiiAway, 0.05f * tenRadiiAway);
}

// Equal samples on both channels make any left-right difference the work of the spatial placement,
// not of the clip.
TEST_F(AudioServerTest, StereoClipOnASpatialSourceIsPlacedLikeAMonoOne) {
    std::vector<int16_t> stereo;
    for (int16_t v : SineSamples(500, 1.0f)) {
        stereo.insert(stereo.end(), {v, v});
    }
    AudioClipId clip = server.CreateClip("stereo", stereo, 2, kRate);
    auto measure = [&](const Vec3& position) {
        AudioSourceId s = Tone(position, 10);
        // Replaces the mono tone that the helper attached; the loop flag and distances stay.
        server.SetClip(s, clip);
        server.Play(s);
        std::vector<float> mix = Render(server, 0.25f);
        server.ReleaseSource(s);
        return mix;
    };
    std::vector<float> near = measure({0, 0, 5});
    std::vector<float> farRight = measure({1000, 0, 0});
    // The radius is 10, so at 1000 the gain is 10 / 1000 = 0.01. A stereo clip played without
    // placement would give a ratio near 1 and equal channels.
    EXPECT_NEAR(Rms(farRight) / Rms(near), 0.01f, 0.005f);
    EXPECT_GT(Rms(farRight, 1), 1.5f * Rms(farRight, 0));
}

TEST_F(AudioServerTest, FlatSourceIgnoresDistanceAndDirection) {
    float near = PlayAndMeasure(Tone({0, 0, 5}));
    // If distance still counted, a radius of 1 at 3000 away would leave 1/3000 of the level, and
    // the position far to the right would unbalance the channels.
    AudioSourceId flat = Tone({3000, 0, 0}, 1.0f);
    server.SetSpatial(flat, false);
    server.Play(flat);
    std::vector<float> mix = Render(server, 0.25f);
    EXPECT_NEAR(Rms(mix), near, 0.05f * near);
    EXPECT_NEAR(Rms(mix, 0), Rms(mix, 1), 0.01f * near);
}

TEST_F(AudioServerTest, PitchTwoDoublesTheFrequency) {
    AudioSourceId s = Tone({0, 0, 5});
    server.Play(s);
    int base = ZeroCrossings(Render(server, 0.5f), 0);
    server.SetPitch(s, 2);
    // Playing again starts the tone over, so both measurements cover the same stretch from the
    // beginning. The pitch set before it stays in force.
    server.Play(s);
    int doubled = ZeroCrossings(Render(server, 0.5f), 0);
    // About 2 * 500 Hz * (0.5 s - settle) crossings at pitch 1.
    EXPECT_NEAR(base, 2 * 500 * (0.5 - static_cast<double>(kSettleFrames) / kRate), 4);
    // The settle frames take 1024 / 48000 = 0.021 s off the half second, so about 479 crossings
    // are expected at first and about 957 at double pitch.
    EXPECT_NEAR(static_cast<double>(doubled) / base, 2.0, 0.02);
}

TEST_F(AudioServerTest, SourcesOnTheListenersRightAreLouderOnTheRight) {
    struct Case {
        const char* what;
        Vec3 forward;
        Vec3 source;
        bool rightLouder;
    };
    // Facing +x in left-handed axes, the right hand points along -z.
    const Case cases[] = {
        {"facing +z, source at +x", Vec3::Forward(), {10, 0, 0}, true},
        {"facing +z, source at -x", Vec3::Forward(), {-10, 0, 0}, false},
        {"facing +x, source at -z", Vec3::Right(), {0, 0, -10}, true},
        {"facing +x, source at +z", Vec3::Right(), {0, 0, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.SetListener({0, 0, 0}, c.forward, Vec3::Up());
        AudioSourceId s = Tone(c.source, 1.0f);
        server.Play(s);
        std::vector<float> mix = Render(server, 0.25f);
        // Only the ratio of the channels is tested: at distance 10 with radius 1 the tone is down
        // to a tenth, so a fixed loudness limit would be a poor measure.
        float louder = c.rightLouder ? Rms(mix, 1) : Rms(mix, 0);
        float quieter = c.rightLouder ? Rms(mix, 0) : Rms(mix, 1);
        EXPECT_GT(louder, 1.5f * quieter);
        server.ReleaseSource(s);
    }
}

// With the listener at z = 1000, the first source is 5 away, inside its radius of 10, and the
// second is 1000 away, giving 10 / 1000 = 0.01. Distances taken from the world origin would turn
// the ratio round to about 100.
TEST_F(AudioServerTest, ListenerPositionCountsForDistance) {
    server.SetListener({0, 0, 1000}, Vec3::Forward(), Vec3::Up());
    EXPECT_EQ(server.listenerPosition(), Vec3(0, 0, 1000));
    float atListener = PlayAndMeasure(Tone({0, 0, 1005}, 10));
    float atOrigin = PlayAndMeasure(Tone({0, 0, 0}, 10));
    EXPECT_NEAR(atOrigin / atListener, 0.01f, 0.005f);
}

TEST_F(AudioServerTest, OneShotEndsWhileLoopGoesOn) {
    AudioClipId blip = server.CreateClip("blip", SineSamples(500, 0.1f), 1, kRate);
    AudioSourceId once = server.CreateSource();
    server.SetClip(once, blip);
    AudioSourceId looped = Tone({0, 0, 5});
    server.Play(once);
    server.Play(looped);
    // The blip lasts 0.1 s. This step lands halfway through it, and the next one brings the total
    // to 0.15 s, past its end.
    server.Advance(0.05f);
    EXPECT_TRUE(server.IsPlaying(once));
    EXPECT_NEAR(server.PlaybackPosition(once), 0.05f, 0.005f);
    server.Advance(0.1f);
    EXPECT_FALSE(server.IsPlaying(once));
    EXPECT_TRUE(server.IsPlaying(looped));
}

// A position set before the first Play is where playback begins, but Play on a source already
// running goes back to 0.
TEST_F(AudioServerTest, PlaybackPositionCanBeSetAndPlayStartsOver) {
    AudioSourceId s = Tone({0, 0, 5});
    server.SetPlaybackPosition(s, 0.5f);
    server.Play(s);
    EXPECT_NEAR(server.PlaybackPosition(s), 0.5f, 1e-3f);
    server.Advance(0.25f);
    EXPECT_NEAR(server.PlaybackPosition(s), 0.75f, 1e-3f);
    server.Play(s);
    EXPECT_NEAR(server.PlaybackPosition(s), 0.0f, 1e-3f);
    // The clip is one second long, so a position of 99 s has to be brought back inside it.
    server.SetPlaybackPosition(s, 99.0f);
    EXPECT_LT(server.PlaybackPosition(s), 1.0f);
}

// A new source is checked for its defaults first, then given values out of range: volume 3 becomes
// 1, while a negative pitch or distance becomes 0.
TEST_F(AudioServerTest, SettersClampAndGettersReadBack) {
    AudioSourceId s = server.CreateSource();
    EXPECT_EQ(server.volume(s), 1.0f);
    EXPECT_EQ(server.pitch(s), 1.0f);
    EXPECT_EQ(server.minDistance(s), 1.0f);
    EXPECT_EQ(server.maxDistance(s), 500.0f);
    EXPECT_TRUE(server.spatial(s));
    server.SetVolume(s, 3);
    server.SetPitch(s, -1);
    server.SetMinDistance(s, -5);
    EXPECT_EQ(server.volume(s), 1.0f);
    EXPECT_EQ(server.pitch(s), 0.0f);
    EXPECT_EQ(server.minDistance(s), 0.0f);
}

// The second source is created after the first is gone, when its slot may be used again. The
// handles must still differ, or the old one would control the new source.
TEST_F(AudioServerTest, ReleasedHandlesReadAsGoneAndSlotsAreNotConfused) {
    AudioSourceId first = server.CreateSource();
    server.ReleaseSource(first);
    AudioSourceId second = server.CreateSource();
    EXPECT_FALSE(server.IsValid(first));
    EXPECT_TRUE(server.IsValid(second));
    EXPECT_NE(first, second);
    // Calls through the old handle must do nothing: the second source keeps volume 1 rather than
    // 0.25.
    server.SetVolume(first, 0.25f);
    server.Play(first);
    EXPECT_EQ(server.volume(second), 1.0f);
    EXPECT_FALSE(server.IsPlaying(first));
    EXPECT_EQ(server.sourceCount(), 1);
}

TEST_F(AudioServerTest, ReleasingAClipStopsAndDetachesItsSources) {
    AudioSourceId s = Tone({0, 0, 5});
    server.Play(s);
    server.ReleaseClip(tone);
    EXPECT_EQ(server.ClipInfo(tone), nullptr);
    EXPECT_FALSE(server.clip(s));
    EXPECT_FALSE(server.IsPlaying(s));
    EXPECT_LT(Rms(Render(server, 0.1f)), kSilent);
}

TEST_F(AudioServerTest, BadSamplesInMemoryAreRefused) {
    // The spans in the table only point at this vector, so it has to outlive them. Three samples
    // make one and a half stereo frames.
    const std::vector<int16_t> three(3, 0);
    struct Case {
        const char* what;
        std::span<const int16_t> samples;
        int channels;
        int rate;
    };
    const Case cases[] = {
        {"no samples", {}, 1, kRate},
        {"five channels", three, 5, kRate},
        {"zero sample rate", three, 1, 0},
        {"half a stereo frame", three, 2, kRate},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(server.CreateClip(c.what, c.samples, c.channels, c.rate));
        // The description doubles as the clip's name, so this also checks that the error names the
        // clip. The names differ, so an earlier case's line cannot satisfy a later one.
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.what));
    }
    // The one clip left is the fixture's tone; refused clips take up no place.
    EXPECT_EQ(server.clipCount(), 1);
}

// Stands outside the fixture, which insists on loopback. Clips and source properties are still
// stored and can be read back, although nothing plays.
TEST(AudioServerNull, EveryCallIsAcceptedAndSilent) {
    AudioServer server{{AudioBackend::Null, kRate}};
    EXPECT_EQ(server.backend(), AudioBackend::Null);
    AudioClipId clip = server.CreateClip("tone", SineSamples(500, 0.1f), 1, kRate);
    ASSERT_TRUE(clip);
    EXPECT_EQ(server.ClipInfo(clip)->frames, kRate / 10);
    AudioSourceId s = server.CreateSource();
    server.SetClip(s, clip);
    server.SetPosition(s, {1, 2, 3});
    server.Play(s);
    server.SetPaused(true);
    server.SetPaused(false);
    server.Advance(1);
    EXPECT_FALSE(server.IsPlaying(s));
    EXPECT_EQ(server.position(s), Vec3(1, 2, 3));
    // Filled with ones so the test can tell that Render clears the buffer even when it returns
    // false; a buffer of zeros would prove nothing.
    std::vector<float> mix(64, 1.0f);
    EXPECT_FALSE(server.Render(mix));
    EXPECT_EQ(std::count(mix.begin(), mix.end(), 0.0f), 64);
}

} // namespace
