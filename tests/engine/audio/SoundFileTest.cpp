/*
 * Writes small sound files with libsndfile, then checks decoding them, loading them as clips and
 * playing those clips. The later tests follow a clip's memory: samples that came from a file can
 * be freed and are decoded again on the next request, so the file must still match what was first
 * loaded. Files go to a shared temporary folder under fixed names, and writing a name again
 * replaces the earlier file. Log echo and audio preferences are global, so tests that change the
 * echo or the backend set them back.
 */
#include "engine/audio/SoundFile.h"

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sndfile.h>

using namespace engine;
using namespace audiotest;

namespace {

// Only the folder is created, and it may already exist. The file is not, which is why tests can
// use this for the path of a missing file.
std::string TempPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "rotor_audio";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Writes interleaved 16-bit samples to a file in the given libsndfile format; returns its path. Float files
// get the samples scaled to [-1, 1], as any tool writes them.
std::string WriteSound(const std::string& name, int format, int channels, int rate,
                       const std::vector<int16_t>& samples) {
    std::string path = TempPath(name);
    // libsndfile expects the structure to be zeroed before the fields are filled in.
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded here and the null handle is handled separately below.
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file) {
        return path;
    }
    // The writef calls count frames, not single samples: 200 stereo samples are 100 frames. An
    // empty vector gives 0 frames and so a file without sound.
    sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
        std::vector<float> scaled;
        for (int16_t v : samples) {
            // Dividing by a power of two is exact in float, for example 16384 becomes 0.5, so a
            // decoder that scales back by 32768 can return the very same integers.
            scaled.push_back(static_cast<float>(v) / 32768.0f);
        }
        sf_writef_float(file, scaled.data(), frames);
    } else {
        sf_writef_short(file, samples.data(), frames);
    }
    // Closing completes the file, so it has to happen before anyone reads the returned path.
    sf_close(file);
    return path;
}

// The same tone on both channels.
std::vector<int16_t> Stereo(const std::vector<int16_t>& mono) {
    std::vector<int16_t> out;
    for (int16_t s : mono) {
        out.insert(out.end(), {s, s});
    }
    return out;
}

// The rate of 22050 differs from the mix rate used elsewhere, so a decoder that resampled to 48000
// would fail on both rate and sample count.
TEST(SoundFile, DecodesWavAndOggToSixteenBitPcm) {
    const std::vector<int16_t> tone = SineSamples(440, 0.2f, 0.5f, 22050);
    struct Case {
        const char* name;
        int format;
        int channels;
        std::vector<int16_t> samples;
        bool exact; // lossless formats give back the very samples written
    };
    const Case cases[] = {
        {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, tone, true},
        {"stereo_float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, Stereo(tone), true},
        {"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, tone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<PcmSound> pcm =
            DecodeSoundFile(WriteSound(c.name, c.format, c.channels, 22050, c.samples), error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->sampleRate, 22050);
        // The size counts samples over all channels: 0.2 s gives 4410 in mono and 8820 in stereo.
        // It is asserted so that the peak search below never dereferences the end of an empty
        // vector.
        ASSERT_EQ(pcm->samples.size(), c.samples.size());
        if (c.exact) {
            EXPECT_EQ(pcm->samples, c.samples);
        } else {
            // Vorbis is lossy, but the tone keeps its level: compare peaks within 10%.
            auto peak = [](const std::vector<int16_t>& v) { return *std::max_element(v.begin(), v.end()); };
            EXPECT_NEAR(peak(pcm->samples), peak(c.samples), 0.1 * peak(c.samples));
        }
    }
}

TEST(SoundFile, BadFilesGiveALineNamingTheFileAndTheFault) {
    std::string garbage = TempPath("notes.wav");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // decoding starts.
    std::ofstream(garbage) << "this is not a sound";
    const std::vector<int16_t> threeChannels(3 * 100, 0);
    struct Case {
        std::string path;
        const char* fault;
    };
    // The first two cases cannot be opened as sound at all. The last two are valid files that are
    // refused for their content, and each must report its own reason.
    const Case cases[] = {
        {TempPath("missing.ogg"), "cannot read"},
        {garbage, "cannot read"},
        {WriteSound("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 22050, threeChannels), "3 channels"},
        {WriteSound("empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, {}), "no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(DecodeSoundFile(c.path, error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST(SoundFile, LoadedOggClipPlays) {
    std::string path =
        WriteSound("engine.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate, Stereo(SineSamples(300, 0.5f)));
    // Load only fills the clip's own samples. To be heard they are handed to a server below, under
    // the clip's path as name.
    std::shared_ptr<AudioClip> clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), kRate);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3f);

    AudioServer server{{AudioBackend::Loopback, kRate}};
    AudioSourceId s = server.CreateSource();
    server.SetClip(s, server.CreateClip(clip->path, clip->samples(), clip->channels(), clip->frequency()));
    server.Play(s);
    EXPECT_GT(Rms(Render(server, 0.25f)), 0.05f);
}

TEST(SoundFile, AClipThatCannotBeLoadedIsNullWithAnErrorLine) {
    LogCapture log;
    // The errors are expected, so they are kept off the console while the capture still records
    // them. The switch is global and is turned back on before the checks.
    Log::SetEchoToStderr(false);
    std::string missing = TempPath("missing.wav");
    EXPECT_EQ(AudioClip::Load(missing), nullptr);
    // Three samples cannot fill whole stereo frames, so this clip is refused although no file is
    // involved.
    EXPECT_EQ(AudioClip::Create("odd", std::vector<int16_t>(3), 2, kRate), nullptr);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, missing));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'odd'"));
}

} // namespace

TEST(SoundFile, AClipFromAFileFreesItsSamplesAndDecodesThemAgainWhenAsked) {
    const std::vector<int16_t> tone = SineSamples(440, 0.1f);
    const std::string path = WriteSound("again.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, tone);
    std::shared_ptr<AudioClip> clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    // Frees the samples but keeps the length and the path, from which the request for samples
    // below decodes them again.
    clip->ReleaseSamples();
    EXPECT_TRUE(clip->released());
    EXPECT_EQ(clip->frames(), static_cast<int64_t>(tone.size())) << "the length outlives the samples";
    const std::span<const int16_t> again = clip->samples();
    EXPECT_TRUE(std::equal(again.begin(), again.end(), tone.begin(), tone.end()));
    EXPECT_FALSE(clip->released());

    std::shared_ptr<AudioClip> made = AudioClip::Create("made", tone, 1, kRate);
    // Has no effect here: without a file behind it, the clip could not get its samples back.
    made->ReleaseSamples();
    EXPECT_FALSE(made->released()) << "samples made in memory are the only copy";
    EXPECT_EQ(made->samples().size(), tone.size());
}

// A clip that was freed decodes its file again on demand and compares the result with what it
// loaded first. The stereo case keeps 4800 frames but changes the channels; the longer one keeps
// mono but has 9600 frames.
TEST(SoundFile, AFreedClipWhoseFileChangedOrWentPlaysNothingWithAnErrorLine) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
    };
    const Case cases[] = {
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }},
        {"stereo now",
         [](const std::string& p) {
             // WriteSound puts the folder in front by itself, so the path is cut down to its file
             // name to hit the same file.
             WriteSound(std::filesystem::path(p).filename().string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2,
                        kRate, Stereo(SineSamples(440, 0.1f)));
         }},
        {"longer now",
         [](const std::string& p) {
             WriteSound(std::filesystem::path(p).filename().string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                        kRate, SineSamples(440, 0.2f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the one before removed or replaced it.
        const std::string path =
            WriteSound("changed.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, SineSamples(440, 0.1f));
        std::shared_ptr<AudioClip> clip = AudioClip::Load(path);
        ASSERT_NE(clip, nullptr);
        clip->ReleaseSamples();
        // The change comes after the release; while the samples were still in memory, the clip
        // would have no need to read the file.
        c.change(path);
        // A new capture per case, as all cases share one path and an earlier error would otherwise
        // count for a later case.
        LogCapture log;
        Log::SetEchoToStderr(false);
        EXPECT_TRUE(clip->samples().empty());
        Log::SetEchoToStderr(true);
        EXPECT_TRUE(log.Contains(LogLevel::Error, path));
        EXPECT_EQ(clip->frames(), kRate / 10) << "the clip still reads as loaded";
    }
}

// The first world's server takes the samples and the clip drops its own. The second world has a
// new server and must get them from the file again, so it fails if decoding on demand does.
TEST(SoundFile, EachWorldPlaysAClipFromAFileThatLeavesTheOutputTheOnlyCopy) {
    const std::string path =
        WriteSound("worlds.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, SineSamples(500, 1.0f));
    std::shared_ptr<AudioClip> clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    // Set before any world exists, so that the audio systems created below come up with loopback
    // and can be rendered.
    AudioSystem::SetPreferredBackend(AudioBackend::Loopback);
    // Pause and volume are static and could carry over from another test, so they start from known
    // values.
    AudioListener::pause = false;
    AudioListener::volume = 1;
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(w);
        World world;
        world.CreateObject("ears")->AddComponent<AudioListener>();
        auto* source = world.CreateObject("tone")->AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->Play();
        // One frame lets the audio system pass the clip and the Play request on to its server; the
        // checks below depend on it.
        world.Frame(0.02f);
        EXPECT_TRUE(clip->released());
        EXPECT_GT(Rms(Render(world.GetSystem<AudioSystem>().server(), 0.25f)), 0.05f);
    }
    AudioSystem::SetPreferredBackend(AudioBackend::Device);
}
