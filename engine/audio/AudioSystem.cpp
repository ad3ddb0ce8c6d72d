/*
 * Feeds one world's sound server once per frame. It applies the global pause and volume, places
 * the listener, pushes the live sources and frees copies of dead clips, and only then advances the
 * server, so the mix uses this frame's state. Sources and listeners are held as raw pointers, so
 * each must be removed before it dies. Clips are uploaded on demand and tracked by weak pointers,
 * so the table keeps none of them alive.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {

AudioBackend g_preferredBackend = AudioBackend::Device;

AudioServerOptions OptionsForThisRun() {
    AudioServerOptions options;
    options.preferred = g_preferredBackend;
    // Only Device is replaced, and only in this copy: the stored preference stays as it was set.
    if (options.preferred == AudioBackend::Device && Application::platform() == RuntimePlatform::Headless) {
        options.preferred = AudioBackend::Loopback;
    }
    return options;
}

} // namespace

AudioSystem::AudioSystem(World&) : server_(OptionsForThisRun()) {}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) {
        // A source may outlive the system, so its back pointer must not be left dangling.
        s->system_ = nullptr;
    }
}

void AudioSystem::SetPreferredBackend(AudioBackend backend) {
    g_preferredBackend = backend;
}

AudioBackend AudioSystem::preferredBackend() {
    return g_preferredBackend;
}

AudioListener* AudioSystem::activeListener() const {
    return listeners_.empty() ? nullptr : listeners_.back();
}

void AudioSystem::OnAfterLateUpdate(World& world) {
    // Handing the listener from one camera to another usually overlaps for a frame (the old one is destroyed
    // at the end of it), so only several listeners on two frames running are worth a warning.
    framesWithSeveralListeners_ = listeners_.size() > 1 ? framesWithSeveralListeners_ + 1 : 0;
    // Testing for exactly 2 warns once per streak: three crowded frames count 1, 2, 3 and log one
    // line.
    if (framesWithSeveralListeners_ == 2) {
        Log::Warning("audio: " + std::to_string(listeners_.size()) +
                     " audio listeners are enabled; only the one on \"" + activeListener()->name() +
                     "\" (the last enabled) hears the scene");
    }

    ApplyGlobals();
    if (AudioListener* listener = activeListener()) {
        const Transform& t = listener->transform();
        server_.SetListener(t.position(), t.forward(), t.up());
    }
    for (AudioSource* s : sources_) {
        if (s->isActiveAndEnabled()) {
            s->Push();
        }
    }
    ReleaseDeadClips();
    // Unscaled time keeps sound at its normal pace while game time is slowed or stopped.
    server_.Advance(world.time().unscaledDeltaTime);
}

void AudioSystem::AddSource(AudioSource* source) {
    sources_.push_back(source);
}

void AudioSystem::RemoveSource(AudioSource* source) {
    std::erase(sources_, source);
}

void AudioSystem::ListenerEnabled(AudioListener* listener) {
    // Removing it first avoids a double entry and moves a listener enabled again to the back,
    // where activeListener() looks.
    ListenerDisabled(listener);
    listeners_.emplace_back(listener);
}

void AudioSystem::ListenerDisabled(AudioListener* listener) {
    std::erase(listeners_, listener);
}

AudioClipId AudioSystem::Upload(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) {
        return {};
    }
    auto it = clips_.find(clip.get());
    if (it != clips_.end()) {
        if (!it->second.clip.expired()) {
            return it->second.id;
        }
        // A new clip can be allocated at a dead one's address, so the stale copy goes and the new
        // clip is uploaded below.
        server_.ReleaseClip(it->second.id);
        clips_.erase(it);
    }
    AudioClipId id = server_.CreateClip(clip->path, clip->samples(), clip->channels(), clip->frequency());
    // The output holds its own copy now.
    clip->ReleaseSamples();
    clips_[clip.get()] = {clip, id};
    return id;
}

void AudioSystem::ReleaseDeadClips() {
    std::erase_if(clips_, [this](const auto& entry) {
        if (!entry.second.clip.expired()) {
            return false;
        }
        server_.ReleaseClip(entry.second.id);
        return true;
    });
}

void AudioSystem::ApplyGlobals() {
    server_.SetPaused(AudioListener::pause);
    server_.SetMasterVolume(activeListener() ? AudioListener::volume : 0.0f);
}

} // namespace engine
