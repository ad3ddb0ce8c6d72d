/*
 * Plays clips through OpenAL on a sound device, mixes them into memory on OpenAL Soft's loopback
 * device, or, with neither, keeps only the books. Clips and sources live in slot maps behind ids
 * of index and generation; a call given an id that is not found does nothing or returns a default.
 * Setters store each value next to the OpenAL object, skip unchanged values and make this server's
 * context current before calling OpenAL. The global pause works through a held flag on each
 * source, which marks what has to play once the pause ends.
 */
#include "engine/audio/AudioServer.h"

#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/core/SlotMap.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

void LogInfo(const std::string& text) {
    Log::Info("audio: " + text);
}
void LogError(const std::string& text) {
    Log::Error("audio: " + text);
}

// OpenAL is right-handed with -z forward; the engine is left-handed with +z forward. Negating z maps one onto
// the other and keeps x right and y up, so left and right stay where they are.
void ToAl(const Vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// The context OpenAL calls currently go to. Several servers may live at once (a test's and a world's), so
// each makes its own context current before it calls OpenAL.
ALCcontext* g_currentContext = nullptr;

// The most stereo frames Advance renders at once; its scratch buffer holds two floats for each.
constexpr int kAdvanceChunkFrames = 1024;

// No source feeds an effect, so no voice needs effect sends: OpenAL keeps mixing state for every send of each
// of its voices, which costs most of a megabyte for nothing.
const ALCint kNoEffectSends[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};

// Clip and source ids are separate types, so one cannot be passed for the other, while both slot
// maps take the same kind of key.
SlotKey KeyOf(AudioClipId id) {
    return {id.index, id.generation};
}
SlotKey KeyOf(AudioSourceId id) {
    return {id.index, id.generation};
}

} // namespace

// The context is set exactly when the backend is not Null. A clip's buffer and a source's al are
// nonzero only with a context, so a test of either also tells whether OpenAL may be called.
struct AudioServer::Impl {
    struct Clip {
        // Stays 0 without a context; the clip still gets an id and its info can be asked for.
        ALuint buffer = 0;
        AudioClipInfo info;
    };

    struct Source {
        ALuint al = 0; // 0 when OpenAL could not give a source (null backend, source limit)
        // Either empty or the id of a live clip, because ReleaseClip detaches the clip from all
        // sources before it erases it.
        AudioClipId clip;
        // The setters skip a value equal to the stored one, so these defaults must match what a
        // new OpenAL source has, or CreateSource must send them. Gain, pitch and looping match;
        // the distances and the placement are sent.
        float volume = 1;
        float pitch = 1;
        float minDistance = 1;
        float maxDistance = 500;
        bool loop = false;
        bool spatial = true;
        // In engine coordinates, z not negated. It is kept while the source is not spatial, so
        // that turning spatial on again puts the source back in its place.
        Vec3 position;
        bool held = false; // waiting for the end of the global pause to play
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioBackend backend = AudioBackend::Null;
    int sampleRate = 0;
    // Fetched by OpenLoopback and called only while the backend is Loopback.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // AL_SOFT_source_spatialize is there: stereo clips can be placed in the world too.
    bool canSpatializeStereo = false;

    SlotMap<Clip> clips;
    SlotMap<Source> sources;
    bool reportedSourceLimit = false;

    Vec3 listenerPosition;
    float masterVolume = 1;
    bool paused = false;

    // Takes the mix that Advance renders and throws away; kept as a member so that it is not
    // allocated on each call.
    std::vector<float> advanceScratch;
    double pendingFrames = 0; // fraction of a frame carried between Advance calls

    // Remembers the current context in a global to save needless switches. This holds only as long
    // as every switch goes through here or, as in the destructor, updates the global too;
    // otherwise calls would land in another server's context.
    void Bind() const {
        if (context && g_currentContext != context) {
            alcMakeContextCurrent(context);
            g_currentContext = context;
        }
    }

    // Opens the default device. When no context can be made, it closes the device and clears the
    // pointer, so that OpenLoopback can start afresh.
    bool OpenDevice() {
        device = alcOpenDevice(nullptr);
        if (!device) {
            return false;
        }
        context = alcCreateContext(device, kNoEffectSends);
        if (!context) {
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        backend = AudioBackend::Device;
        // The rate the device really mixes at, which is not asked for here and is known only after
        // opening.
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &sampleRate);
        LogInfo(std::string("playing on '") + alcGetString(device, ALC_DEVICE_SPECIFIER) + "'");
        return true;
    }

    // Opens a device that plays nothing and mixes only when asked to. Its functions belong to an
    // extension, so they are looked up by name, and a missing one means no loopback. Each failure
    // after opening closes the device again and leaves the backend at Null.
    bool OpenLoopback(int rate) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            return false;
        }
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !formatSupported || !renderSamples) {
            return false;
        }
        device = openLoopback(nullptr);
        if (!device) {
            return false;
        }
        // Asked before the context is made, because Render and Advance hand over buffers of stereo
        // floats and no other format would fit them.
        if (!formatSupported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            LogError("the loopback device cannot mix stereo floats at " + std::to_string(rate) + " Hz");
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        // Plain stereo panning with no limiter keeps the rendered mix a linear, predictable sum of the
        // sources.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     rate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     ALC_OUTPUT_LIMITER_SOFT,
                                     ALC_FALSE,
                                     ALC_MAX_AUXILIARY_SENDS,
                                     0,
                                     0};
        context = alcCreateContext(device, attributes);
        if (!context) {
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        backend = AudioBackend::Loopback;
        sampleRate = rate;
        return true;
    }

    Source* FindSource(AudioSourceId id) const { return sources.Find(KeyOf(id)); }
    Clip* FindClip(AudioClipId id) const { return clips.Find(KeyOf(id)); }

    // A source without an OpenAL object reads as AL_INITIAL, neither playing nor paused. For the
    // others this also binds the context, and Play, Pause and UnPause rely on that when they call
    // OpenAL right afterwards.
    ALint State(const Source& s) const {
        ALint state = AL_INITIAL;
        if (s.al) {
            Bind();
            alGetSourcei(s.al, AL_SOURCE_STATE, &state);
        }
        return state;
    }

    // A source that is not spatial is placed at the origin relative to the listener, so it has no
    // direction and no distance and moves with the listener. A spatial one gets its world position
    // with z negated.
    void PushPlacement(const Source& s) const {
        if (!s.al) {
            return;
        }
        Bind();
        ALfloat p[3] = {0, 0, 0};
        if (s.spatial) {
            ToAl(s.position, p);
        }
        alSourcei(s.al, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
        alSourcefv(s.al, AL_POSITION, p);
        // OpenAL places only mono clips by default; a spatial source plays a stereo clip as a point too.
        if (canSpatializeStereo) {
            alSourcei(s.al, AL_SOURCE_SPATIALIZE_SOFT, s.spatial ? AL_TRUE : AL_FALSE);
        }
    }

    // Stops first, because OpenAL does not let the buffer of a playing source be changed. Clearing
    // held keeps the end of a global pause from starting a source that has lost its clip.
    void Detach(Source& s) {
        s.held = false;
        s.clip = {};
        if (s.al) {
            Bind();
            alSourceStop(s.al);
            alSourcei(s.al, AL_BUFFER, 0);
        }
    }

    // Expects samples that CheckPcm has accepted. OpenAL copies them into its buffer, so the span
    // only has to last for this call.
    AudioClipId AddClip(AudioClipInfo info, std::span<const int16_t> samples) {
        ALuint buffer = 0;
        if (context) {
            Bind();
            // Clears any older error, so that the check below speaks for this clip alone.
            alGetError();
            alGenBuffers(1, &buffer);
            alBufferData(buffer, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                         static_cast<ALsizei>(samples.size_bytes()), info.sampleRate);
            if (ALenum err = alGetError(); err != AL_NO_ERROR) {
                LogError("OpenAL refused clip '" + info.name + "': " + alGetString(err));
                // Deleting buffer 0 is allowed, so this also covers the case where no buffer could
                // be made.
                alDeleteBuffers(1, &buffer);
                return {};
            }
        }
        SlotKey key;
        Clip& c = *clips.Emplace(key);
        c.buffer = buffer;
        c.info = std::move(info);
        return {key.index, key.generation};
    }
};

// A wish for a device falls back to the loopback and then to no sound; a wish for the loopback
// never tries a device. Null returns at once and logs nothing, as silence was asked for. In each
// case the server can be used afterwards.
AudioServer::AudioServer(const AudioServerOptions& options) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    if (options.preferred == AudioBackend::Null) {
        return;
    }
    bool open = options.preferred == AudioBackend::Device && m.OpenDevice();
    if (!open) {
        open = m.OpenLoopback(options.loopbackSampleRate);
        if (open && options.preferred == AudioBackend::Device) {
            LogInfo("no sound device; mixing into memory");
        }
    }
    if (!open) {
        LogError("no sound device and no OpenAL Soft loopback device; sound is off");
        return;
    }
    m.Bind();
    // Sources keep full gain up to their minimum distance, then fall off as minimum / distance,
    // and stay level past the maximum. With the defaults 1 and 500, the gain is 0.1 at 10 m and
    // 0.002 from 500 m on. The model belongs to the context, which is why Bind comes first.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m.canSpatializeStereo = alIsExtensionPresent("AL_SOFT_source_spatialize");
}

// Tears down in the order OpenAL demands: sources before the buffers they use, both while the
// context is current, then the context, and the device last.
AudioServer::~AudioServer() {
    Impl& m = *impl_;
    if (!m.context) {
        return;
    }
    m.Bind();
    m.sources.ForEach([](Impl::Source& s) {
        if (s.al) {
            alSourceStop(s.al);
            alDeleteSources(1, &s.al);
        }
    });
    m.clips.ForEach([](Impl::Clip& c) {
        if (c.buffer) {
            alDeleteBuffers(1, &c.buffer);
        }
    });
    // A context must not be current when it is destroyed. The global is cleared with it, so that
    // the next server to call Bind really switches to its own context.
    alcMakeContextCurrent(nullptr);
    g_currentContext = nullptr;
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

AudioBackend AudioServer::backend() const {
    return impl_->backend;
}

int AudioServer::sampleRate() const {
    return impl_->sampleRate;
}

AudioClipId AudioServer::CreateClip(const std::string& name, std::span<const int16_t> samples, int channels,
                                    int sampleRate) {
    std::string error;
    // Comes before the divisions below, which need channels and sampleRate to be nonzero.
    if (!CheckPcm(name, samples, channels, sampleRate, error)) {
        LogError(error);
        return {};
    }
    AudioClipInfo info;
    info.name = name;
    info.channels = channels;
    info.sampleRate = sampleRate;
    // For example, 96000 stereo samples at 48000 Hz give 48000 frames and a length of 1 s.
    info.frames = static_cast<int64_t>(samples.size()) / channels;
    info.length = static_cast<float>(static_cast<double>(info.frames) / sampleRate);
    return impl_->AddClip(std::move(info), samples);
}

// Sources that use the clip survive, stopped and without a clip. They must let go of it first,
// since OpenAL refuses to delete a buffer that is still attached to a source.
void AudioServer::ReleaseClip(AudioClipId clip) {
    Impl& m = *impl_;
    Impl::Clip* c = m.FindClip(clip);
    if (!c) {
        return;
    }
    m.sources.ForEach([&](Impl::Source& s) {
        if (s.clip == clip) {
            m.Detach(s);
        }
    });
    if (c->buffer) {
        m.Bind();
        alDeleteBuffers(1, &c->buffer);
    }
    m.clips.Erase(KeyOf(clip));
}

// The pointer leads into the clip's slot, so it must not be kept beyond ReleaseClip.
const AudioClipInfo* AudioServer::ClipInfo(AudioClipId clip) const {
    const Impl::Clip* c = impl_->FindClip(clip);
    return c ? &c->info : nullptr;
}

int AudioServer::clipCount() const {
    return static_cast<int>(impl_->clips.size());
}

// Hands out a usable id even when OpenAL has no source left. Such a source keeps its settings but
// never plays, and al = 0 makes later calls pass over OpenAL.
AudioSourceId AudioServer::CreateSource() {
    Impl& m = *impl_;
    ALuint al = 0;
    if (m.context) {
        m.Bind();
        alGetError();
        alGenSources(1, &al);
        if (alGetError() != AL_NO_ERROR) {
            al = 0;
            // Logged once per server, or each further source would repeat it.
            if (!m.reportedSourceLimit) {
                LogError("OpenAL has no more sources (" + std::to_string(sourceCount()) +
                         " in use); further sources are silent");
                m.reportedSourceLimit = true;
            }
        }
    }
    SlotKey key;
    Impl::Source& s = *m.sources.Emplace(key);
    s.al = al;
    if (al) {
        // Sent explicitly because OpenAL's own default for the maximum distance is not 500.
        alSourcef(al, AL_REFERENCE_DISTANCE, s.minDistance);
        alSourcef(al, AL_MAX_DISTANCE, s.maxDistance);
        m.PushPlacement(s);
    }
    return {key.index, key.generation};
}

void AudioServer::ReleaseSource(AudioSourceId source) {
    Impl& m = *impl_;
    Impl::Source* s = m.FindSource(source);
    if (!s) {
        return;
    }
    if (s->al) {
        m.Bind();
        alSourceStop(s->al);
        alDeleteSources(1, &s->al);
    }
    m.sources.Erase(KeyOf(source));
}

bool AudioServer::IsValid(AudioSourceId source) const {
    return impl_->FindSource(source) != nullptr;
}

int AudioServer::sourceCount() const {
    return static_cast<int>(impl_->sources.size());
}

// Setting the clip the source already has changes nothing, so it plays on. Any other id stops the
// source, and one that names no clip leaves it empty.
void AudioServer::SetClip(AudioSourceId source, AudioClipId clip) {
    Impl& m = *impl_;
    Impl::Source* s = m.FindSource(source);
    if (!s || s->clip == clip) {
        return;
    }
    m.Detach(*s);
    const Impl::Clip* c = m.FindClip(clip);
    if (!c) {
        return;
    }
    s->clip = clip;
    if (s->al) {
        // No Bind is needed here: Detach has just made the context current for this source.
        alSourcei(s->al, AL_BUFFER, static_cast<ALint>(c->buffer));
    }
}

AudioClipId AudioServer::clip(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    return s ? s->clip : AudioClipId{};
}

void AudioServer::SetVolume(AudioSourceId source, float volume) {
    Impl::Source* s = impl_->FindSource(source);
    // Clamped before the comparison, so asking for 1.5 on a source at 1 counts as no change.
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (!s || s->volume == volume) {
        return;
    }
    s->volume = volume;
    if (s->al) {
        impl_->Bind();
        alSourcef(s->al, AL_GAIN, volume);
    }
}

float AudioServer::volume(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    return s ? s->volume : 0.0f;
}

void AudioServer::SetPitch(AudioSourceId source, float pitch) {
    Impl::Source* s = impl_->FindSource(source);
    // Negative pitch becomes 0; clips are not played backwards.
    pitch = std::max(pitch, 0.0f);
    if (!s || s->pitch == pitch) {
        return;
    }
    s->pitch = pitch;
    if (s->al) {
        impl_->Bind();
        alSourcef(s->al, AL_PITCH, pitch);
    }
}

float AudioServer::pitch(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    return s ? s->pitch : 0.0f;
}

void AudioServer::SetLoop(AudioSourceId source, bool loop) {
    Impl::Source* s = impl_->FindSource(source);
    if (!s || s->loop == loop) {
        return;
    }
    s->loop = loop;
    if (s->al) {
        impl_->Bind();
        alSourcei(s->al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

bool AudioServer::loop(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    return s && s->loop;
}

void AudioServer::SetMinDistance(AudioSourceId source, float metres) {
    Impl::Source* s = impl_->FindSource(source);
    // Up to this distance the source is heard at full gain, so a larger value also makes it carry
    // further.
    metres = std::max(metres, 0.0f);
    if (!s || s->minDistance == metres) {
        return;
    }
    s->minDistance = metres;
    if (s->al) {
        impl_->Bind();
        alSourcef(s->al, AL_REFERENCE_DISTANCE, metres);
    }
}

float AudioServer::minDistance(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    return s ? s->minDistance : 0.0f;
}

// Past this distance the sound stops getting quieter but does not fall silent: with a minimum of
// 10 and a maximum of 100, the gain stays at 0.1 from 100 m on.
void AudioServer::SetMaxDistance(AudioSourceId source, float metres) {
    Impl::Source* s = impl_->FindSource(source);
    metres = std::max(metres, 0.0f);
    if (!s || s->maxDistance == metres) {
        return;
    }
    s->maxDistance = metres;
    if (s->al) {
        impl_->Bind();
        alSourcef(s->al, AL_MAX_DISTANCE, metres);
    }
}

float AudioServer::maxDistance(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    return s ? s->maxDistance : 0.0f;
}

void AudioServer::SetSpatial(AudioSourceId source, bool spatial) {
    Impl::Source* s = impl_->FindSource(source);
    if (!s || s->spatial == spatial) {
        return;
    }
    s->spatial = spatial;
    // Sends the position as well as the flag, since SetPosition only stores it while the source is
    // not spatial.
    impl_->PushPlacement(*s);
}

bool AudioServer::spatial(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    return s && s->spatial;
}

void AudioServer::SetPosition(AudioSourceId source, const Vec3& position) {
    Impl::Source* s = impl_->FindSource(source);
    if (!s || s->position == position) {
        return;
    }
    s->position = position;
    if (s->spatial && s->al) {
        impl_->Bind();
        ALfloat p[3];
        ToAl(position, p);
        alSourcefv(s->al, AL_POSITION, p);
    }
}

Vec3 AudioServer::position(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    return s ? s->position : Vec3{};
}

// Starts the clip from its beginning if the source was playing or paused. Without a clip or an
// OpenAL source it does nothing, so IsPlaying stays false.
void AudioServer::Play(AudioSourceId source) {
    Impl& m = *impl_;
    Impl::Source* s = m.FindSource(source);
    if (!s || !s->al || !s->clip) {
        return;
    }
    ALint state = m.State(*s);
    // Stopping rewinds a started source; a stopped one keeps any position set meanwhile.
    if (state == AL_PLAYING || state == AL_PAUSED) {
        // Without the stop, alSourcePlay would carry on a paused source from where it stood.
        alSourceStop(s->al);
    }
    if (m.paused) {
        // The start is put off: SetPaused(false) plays every held source.
        s->held = true;
        return;
    }
    alSourcePlay(s->al);
}

void AudioServer::Stop(AudioSourceId source) {
    Impl& m = *impl_;
    Impl::Source* s = m.FindSource(source);
    if (!s || !s->al) {
        return;
    }
    // Otherwise a sound stopped during the global pause would come back when the pause ends.
    s->held = false;
    m.Bind();
    alSourceStop(s->al);
}

// During a global pause, a source that was playing is already paused in OpenAL. Clearing held is
// then all that is needed to keep it paused after the global pause ends, until UnPause.
void AudioServer::Pause(AudioSourceId source) {
    Impl& m = *impl_;
    Impl::Source* s = m.FindSource(source);
    if (!s || !s->al) {
        return;
    }
    s->held = false;
    if (m.State(*s) == AL_PLAYING) {
        alSourcePause(s->al);
    }
}

// Acts only on a source that OpenAL has paused, so it never starts a stopped or fresh one. During
// the global pause it marks the source as held, to go on with the others.
void AudioServer::UnPause(AudioSourceId source) {
    Impl& m = *impl_;
    Impl::Source* s = m.FindSource(source);
    if (!s || !s->al || m.State(*s) != AL_PAUSED) {
        return;
    }
    if (m.paused) {
        s->held = true;
        return;
    }
    alSourcePlay(s->al);
}

bool AudioServer::IsPlaying(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    // A held source counts as playing, so a caller waiting for a sound to end does not take the
    // global pause for its end.
    return s && (s->held || impl_->State(*s) == AL_PLAYING);
}

float AudioServer::PlaybackPosition(AudioSourceId source) const {
    const Impl::Source* s = impl_->FindSource(source);
    if (!s || !s->al || !s->clip) {
        return 0.0f;
    }
    impl_->Bind();
    ALfloat seconds = 0;
    alGetSourcef(s->al, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioServer::SetPlaybackPosition(AudioSourceId source, float seconds) {
    Impl& m = *impl_;
    Impl::Source* s = m.FindSource(source);
    const Impl::Clip* c = s ? m.FindClip(s->clip) : nullptr;
    if (!c || !s->al) {
        return;
    }
    // OpenAL wants an offset inside the clip: the last frame at most.
    double frame = std::floor(std::max(0.0, static_cast<double>(seconds)) * c->info.sampleRate);
    // With 44100 frames at 44100 Hz, 0.5 s gives frame 22050 and 3 s is cut to 44099. The limit is
    // applied in double, before the cast, so a very large time cannot overflow the integer.
    ALint offset = static_cast<ALint>(std::min(frame, static_cast<double>(c->info.frames - 1)));
    m.Bind();
    alSourcei(s->al, AL_SAMPLE_OFFSET, offset);
}

void AudioServer::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
    Impl& m = *impl_;
    // Kept even without a context, so listenerPosition() answers on the null backend too.
    m.listenerPosition = position;
    if (!m.context) {
        return;
    }
    m.Bind();
    ALfloat p[3];
    ToAl(position, p);
    // OpenAL takes the orientation as six floats, forward first and then up, both with z negated
    // like the position.
    ALfloat orientation[6];
    ToAl(forward, orientation);
    ToAl(up, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
}

Vec3 AudioServer::listenerPosition() const {
    return impl_->listenerPosition;
}

void AudioServer::SetMasterVolume(float volume) {
    Impl& m = *impl_;
    // Limited only from below: unlike a source's volume, the whole mix may be raised above 1.
    m.masterVolume = std::max(volume, 0.0f);
    if (m.context) {
        m.Bind();
        alListenerf(AL_GAIN, m.masterVolume);
    }
}

float AudioServer::masterVolume() const {
    return impl_->masterVolume;
}

// A repeated call with the same value returns early. Without a context only the flag changes, as
// no source can be held then.
void AudioServer::SetPaused(bool paused) {
    Impl& m = *impl_;
    if (m.paused == paused) {
        return;
    }
    m.paused = paused;
    if (!m.context) {
        return;
    }
    m.Bind();
    if (paused) {
        // Only sources that are playing are held. One paused earlier through Pause is left alone
        // and so does not start when the global pause ends.
        m.sources.ForEach([&](Impl::Source& s) {
            if (s.al && m.State(s) == AL_PLAYING) {
                alSourcePause(s.al);
                s.held = true;
            }
        });
        return;
    }
    // Resume everything together so sounds that were in step stay in step.
    std::vector<ALuint> resume;
    // Only sources with an OpenAL object are ever marked held, so no 0 gets into the list; one
    // invalid name would make alSourcePlayv fail for all of them.
    m.sources.ForEach([&](Impl::Source& s) {
        if (s.held) {
            resume.push_back(s.al);
            s.held = false;
        }
    });
    if (!resume.empty()) {
        alSourcePlayv(static_cast<ALsizei>(resume.size()), resume.data());
    }
}

bool AudioServer::paused() const {
    return impl_->paused;
}

// Fills `out` with interleaved left and right samples, so 2048 floats are 1024 frames. Rendering
// also moves playback on by that much. On the other backends the buffer is left silent and the
// result is false.
bool AudioServer::Render(std::span<float> out) {
    Impl& m = *impl_;
    std::fill(out.begin(), out.end(), 0.0f);
    if (m.backend != AudioBackend::Loopback) {
        return false;
    }
    m.Bind();
    m.renderSamples(m.device, out.data(), static_cast<ALCsizei>(out.size() / 2));
    return true;
}

// The loopback device has no clock of its own, so sounds move on and end only as frames are
// rendered. This renders as many as fit the given time and drops them. The negated test also turns
// away NaN.
void AudioServer::Advance(float seconds) {
    Impl& m = *impl_;
    if (m.backend != AudioBackend::Loopback || !(seconds > 0)) {
        return;
    }
    // The fraction is carried over so that playback keeps pace with the time passed in: at 44100
    // Hz, steps of 1/144 s are about 306.25 frames each, rendered as 306, 306, 306 and then 307.
    m.pendingFrames += static_cast<double>(seconds) * m.sampleRate;
    auto frames = static_cast<int64_t>(m.pendingFrames);
    m.pendingFrames -= static_cast<double>(frames);
    m.advanceScratch.resize(2 * kAdvanceChunkFrames);
    m.Bind();
    while (frames > 0) {
        // 2500 frames are rendered as 1024, 1024 and 452, so a long step needs no larger buffer.
        int chunk = static_cast<int>(std::min<int64_t>(frames, kAdvanceChunkFrames));
        m.renderSamples(m.device, m.advanceScratch.data(), chunk);
        frames -= chunk;
    }
}

} // namespace engine
