/*
 * Binds a scene component to one server voice, created in Awake and released in the destructor.
 * The public fields are plain data that reach the voice only through Push, which Play and SetTime
 * run before acting, so edits made just beforehand take effect. The other controls forward to the
 * voice by handle and do nothing while there is no audio system.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

ROTOR_REFLECT(AudioSource) {
    ROTOR_FIELD(clip, "the clip played, by resource path");
    ROTOR_FIELD(volume, "gain, 0 (silent) to 1 (as recorded)");
    ROTOR_FIELD(pitch, "playback rate, 1 as recorded");
    ROTOR_FIELD(loop, "start over when the clip ends");
    ROTOR_FIELD(playOnAwake, "start playing each time the source becomes enabled");
    ROTOR_FIELD(minDistance, "radius of full volume, m");
    ROTOR_FIELD(maxDistance, "distance beyond which the sound gets no quieter, m");
    ROTOR_FIELD(spatialBlend, "1 placed in the world, 0 flat at the listener");
    ROTOR_METHOD(Play);
    ROTOR_METHOD(Stop);
    ROTOR_METHOD(Pause);
    ROTOR_METHOD(UnPause);
    ROTOR_METHOD(isPlaying);
}

// The system pointer is null if Awake never ran or the system went first; then there is no voice
// to release and no list to leave.
AudioSource::~AudioSource() {
    if (system_) {
        system_->server().ReleaseSource(id_);
        system_->RemoveSource(this);
    }
}

void AudioSource::Awake() {
    system_ = &world().GetSystem<AudioSystem>();
    id_ = system_->server().CreateSource();
    system_->AddSource(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

// Stopping also rewinds, so enabling again restarts the clip from the beginning with playOnAwake
// set, and otherwise stays silent until Play.
void AudioSource::OnDisable() {
    if (system_) {
        system_->server().Stop(id_);
    }
}

void AudioSource::Play() {
    if (!system_ || !isActiveAndEnabled()) {
        Log::Warning("audio: cannot play the sound on \"" + name() +
                     "\": its source is disabled or its object inactive");
        return;
    }
    system_->ApplyGlobals();
    // Must precede the server's Play, because setting a clip stops the source.
    Push();
    system_->server().Play(id_);
}

void AudioSource::Stop() {
    if (system_) {
        system_->server().Stop(id_);
    }
}

void AudioSource::Pause() {
    if (system_) {
        system_->server().Pause(id_);
    }
}

void AudioSource::UnPause() {
    if (system_) {
        system_->ApplyGlobals();
        system_->server().UnPause(id_);
    }
}

bool AudioSource::isPlaying() const {
    return system_ && system_->server().IsPlaying(id_);
}

float AudioSource::time() const {
    return system_ ? system_->server().PlaybackPosition(id_) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (system_) {
        // The seek is clamped to the clip's length, so a newly assigned clip has to reach the
        // server first.
        Push();
        system_->server().SetPlaybackPosition(id_, seconds);
    }
}

void AudioSource::Push() {
    AudioServer& server = system_->server();
    server.SetClip(id_, system_->Upload(clip));
    server.SetVolume(id_, volume);
    server.SetPitch(id_, pitch);
    server.SetLoop(id_, loop);
    server.SetMinDistance(id_, minDistance);
    server.SetMaxDistance(id_, maxDistance);
    // A switch, not a mix: 0.5 gives a placed source, 0.49 a flat one.
    server.SetSpatial(id_, spatialBlend >= 0.5f);
    server.SetPosition(id_, transform().position());
}

} // namespace engine
