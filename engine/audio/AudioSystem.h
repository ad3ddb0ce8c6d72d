#pragma once
// The scene's sound: one AudioServer per world, fed after LateUpdate every frame with the pose of the active
// listener and the fields and world positions of every live source.

#include "engine/audio/AudioServer.h"
#include "engine/core/System.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;

class AudioSystem : public System {
public:
    // Opens the output the world's sound plays on (see SetPreferredBackend).
    explicit AudioSystem(World& world);
    // Detaches the sources still registered, then closes the output.
    ~AudioSystem() override;

    // The output systems created from now on try first. Device unless set; a Headless platform turns Device
    // into Loopback, so headless runs never touch a sound device.
    static void SetPreferredBackend(AudioBackend backend);
    static AudioBackend preferredBackend();

    // The server behind the world's sound (tests render its mix through it).
    AudioServer& server() { return server_; }
    // The listener that hears the scene: the most recently enabled one still alive; null when there is none,
    // and then the scene is silent.
    AudioListener* activeListener() const;

    // Pushes the global pause, the listener pose and every live source to the server, then, on the loopback
    // device, mixes the frame's wall-clock time so clips advance as they would on a device.
    void OnAfterLateUpdate(World& world) override;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct UploadedClip {
        std::weak_ptr<const AudioClip> clip; // tells a live clip from a dead one at the same address
        AudioClipId id;                      // its copy in the server
    };

    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    void ListenerEnabled(AudioListener* listener);
    void ListenerDisabled(AudioListener* listener);
    // The server's copy of a clip, made on first use; no clip for null.
    AudioClipId Upload(const std::shared_ptr<AudioClip>& clip);
    // Frees the server's copies of clips nobody holds any more.
    void ReleaseDeadClips();
    // Applies the global pause and master volume of AudioListener.
    void ApplyGlobals();

    AudioServer server_;
    std::vector<AudioSource*> sources_;     // every awake source, enabled or not
    std::vector<AudioListener*> listeners_; // enabled listeners in the order they were enabled
    std::unordered_map<const AudioClip*, UploadedClip> clips_;
    int framesWithSeveralListeners_ = 0; // frames in a row with more than one enabled listener
};

} // namespace engine
