#pragma once
// Positional sound on OpenAL Soft. The server owns the output device, the decoded clips and the voices;
// callers hold small handles. It runs on a sound device when there is one, otherwise on OpenAL Soft's
// loopback device (mixing into memory), and if even that fails on a silent null backend where every call
// stays valid. Positions and directions are in the engine's left-handed axes (x right, y up, z forward), in
// metres. Everything is called on the main thread.

#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

// Handle of a clip held by an AudioServer; the default value names no clip.
struct AudioClipId {
    uint32_t index = 0;      // slot in the server's clip table (a SlotMap), from 1; 0 for no clip
    uint32_t generation = 0; // the slot's generation when the clip was made; 0 for no clip
    // True when the handle names a clip (which may since have been released).
    explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const AudioClipId&) const = default;
};

// Handle of a voice (sound source) held by an AudioServer; the default value names no source.
struct AudioSourceId {
    uint32_t index = 0;      // slot in the server's source table (a SlotMap), from 1; 0 for no source
    uint32_t generation = 0; // the slot's generation when the source was made; 0 for no source
    // True when the handle names a source (which may since have been released).
    explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const AudioSourceId&) const = default;
};

// What a clip holds once decoded to 16-bit PCM.
struct AudioClipInfo {
    std::string name;   // the name it was made with (a clip asset's resource path), for error lines
    int channels = 0;   // 1 mono, 2 stereo (interleaved left, right)
    int sampleRate = 0; // frames per second, Hz
    int64_t frames = 0; // sample frames (one sample per channel each)
    float length = 0;   // duration at pitch 1, seconds
};

// Which output the server ended up on.
enum class AudioBackend {
    Device,   // a real sound device, mixed by OpenAL Soft's own thread
    Loopback, // OpenAL Soft's loopback device: mixed into memory by Render or Advance
    Null,     // no OpenAL at all: silent, every call accepted
};

struct AudioServerOptions {
    AudioBackend preferred =
        AudioBackend::Device;       // first output to try, falling back Device, Loopback, Null;
                                    // Loopback for headless runs, CI and tests, Null for no sound
    int loopbackSampleRate = 48000; // mix rate of the loopback device, Hz
};

class AudioServer {
public:
    // Opens the preferred output, falling back as described above; logs a line saying which when it falls
    // back.
    explicit AudioServer(const AudioServerOptions& options = {});
    // Frees every source and clip and closes the output.
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // The output in use.
    AudioBackend backend() const;
    // Output mix rate in Hz; 0 on the null backend.
    int sampleRate() const;

    // A clip from interleaved 16-bit samples in memory (channels 1 or 2, sampleRate in Hz). Bad input logs an
    // error line and returns no clip.
    AudioClipId CreateClip(const std::string& name, std::span<const int16_t> samples, int channels,
                           int sampleRate);
    // Frees a clip; sources playing it stop and are left without a clip.
    void ReleaseClip(AudioClipId clip);
    // Facts about a live clip; null for no clip or a released one.
    const AudioClipInfo* ClipInfo(AudioClipId clip) const;
    // Number of live clips.
    int clipCount() const;

    // A new stopped source with no clip: volume 1, pitch 1, no loop, spatial, minimum distance 1 m, maximum
    // 500 m.
    AudioSourceId CreateSource();
    // Stops and frees a source; its handle reads as released from then on.
    void ReleaseSource(AudioSourceId source);
    // True while the handle names a live source.
    bool IsValid(AudioSourceId source) const;
    // Number of live sources.
    int sourceCount() const;

    // The clip a source plays; setting one stops the source. No clip leaves it silent.
    void SetClip(AudioSourceId source, AudioClipId clip);
    AudioClipId clip(AudioSourceId source) const;
    // Gain, 0 (silent) to 1 (as recorded); clamped to that range.
    void SetVolume(AudioSourceId source, float volume);
    float volume(AudioSourceId source) const;
    // Playback rate: 1 as recorded, 2 an octave up and twice as fast; negative values are taken as 0.
    void SetPitch(AudioSourceId source, float pitch);
    float pitch(AudioSourceId source) const;
    // Whether the clip starts over when it ends.
    void SetLoop(AudioSourceId source, bool loop);
    bool loop(AudioSourceId source) const;
    // Radius in metres inside which a spatial source plays at full volume; beyond it the gain falls as
    // minDistance / distance.
    void SetMinDistance(AudioSourceId source, float metres);
    float minDistance(AudioSourceId source) const;
    // Distance in metres beyond which a spatial source gets no quieter.
    void SetMaxDistance(AudioSourceId source, float metres);
    float maxDistance(AudioSourceId source) const;
    // Spatial (true) sources are placed in the world; flat ones play at the listener, unattenuated and
    // centred.
    void SetSpatial(AudioSourceId source, bool spatial);
    bool spatial(AudioSourceId source) const;
    // World position of a spatial source, metres.
    void SetPosition(AudioSourceId source, const Vec3& position);
    Vec3 position(AudioSourceId source) const;

    // Starts the clip from the beginning (or from a position set while stopped). During the global pause the
    // source waits and starts when the pause ends.
    void Play(AudioSourceId source);
    // Stops and rewinds.
    void Stop(AudioSourceId source);
    // Holds playback where it is; UnPause goes on from there.
    void Pause(AudioSourceId source);
    // Resumes a paused source (waits for the end of the global pause if it is on).
    void UnPause(AudioSourceId source);
    // True from Play until the clip ends or the source is stopped or paused; sources held by the global pause
    // count as playing.
    bool IsPlaying(AudioSourceId source) const;
    // Seconds into the clip (at pitch 1).
    float PlaybackPosition(AudioSourceId source) const;
    // Moves playback to the given second of the clip (clamped to its length).
    void SetPlaybackPosition(AudioSourceId source, float seconds);

    // Where the listener is and where it looks: world position in metres, forward and up directions.
    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up);
    Vec3 listenerPosition() const;
    // Gain applied to the whole mix, 0 to any positive value (1 as mixed).
    void SetMasterVolume(float volume);
    float masterVolume() const;
    // The global pause: pausing holds every playing source, ending it resumes exactly those (and any played
    // meanwhile).
    void SetPaused(bool paused);
    bool paused() const;

    // Loopback only: mixes the next out.size() / 2 frames as interleaved stereo floats (left, right) in [-1,
    // 1]. Returns false, and fills zeros, on any other backend.
    bool Render(std::span<float> out);
    // Loopback only: mixes and discards the given seconds of sound, so clips advance and end as they would on
    // a device. Does nothing on the other backends.
    void Advance(float seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
