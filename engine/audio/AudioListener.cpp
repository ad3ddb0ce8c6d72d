/*
 * Tells the world's AudioSystem when a listener is enabled or disabled; on disabling, the system
 * may no longer be found.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

ROTOR_REFLECT(AudioListener) {}

void AudioListener::OnEnable() {
    world().GetSystem<AudioSystem>().ListenerEnabled(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = world().FindSystem<AudioSystem>()) {
        system->ListenerDisabled(this);
    }
}

} // namespace engine
