#pragma once
// A sound source on a scene object. Its fields are read every frame after LateUpdate and it follows its
// object's world position while it plays. Disabling it, or deactivating its object, stops it.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
    ROTOR_COMPONENT(AudioSource, Behaviour)
public:
    // Frees the source's voice in the output.
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip; // what plays; data files give its resource path
    float volume = 1;                // gain, 0 (silent) to 1 (as recorded)
    float pitch = 1;                 // playback rate: 1 as recorded, 2 an octave up and twice as fast
    bool loop = false;               // start over when the clip ends
    bool playOnAwake = true;         // start playing each time the source becomes enabled
    float minDistance = 1;   // radius of full volume, m; beyond it the gain falls as minDistance / distance
    float maxDistance = 500; // distance beyond which the sound gets no quieter, m
    float spatialBlend = 1;  // 1 placed in the world, 0 flat (at the listener, no attenuation); 0.5 and up
                             // counts as placed

    // Starts the clip from the beginning (or from a time set while stopped). Warns and does nothing when the
    // source is disabled or its object inactive.
    void Play();
    // Stops and rewinds.
    void Stop();
    // Holds playback where it is; UnPause goes on from there.
    void Pause();
    // Resumes after Pause.
    void UnPause();
    // True from Play until the clip ends, or it is stopped or paused; sources held by the global pause count
    // as playing.
    bool isPlaying() const;
    // Playback position in the clip, seconds.
    float time() const;
    // Moves playback to a second of the clip (clamped to its length).
    void SetTime(float seconds);

private:
    friend class AudioSystem;

    void Awake();
    void OnEnable();
    void OnDisable();
    // Sends every field and the object's world position to the server.
    void Push();

    AudioSystem* system_ = nullptr; // set at Awake; cleared if the system goes first
    AudioSourceId id_;              // the server's source, made at Awake
};

} // namespace engine
