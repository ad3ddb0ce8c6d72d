/*
 * Saves the game's time scale and sound pause on the first Lose and restores them on Gain; paused_
 * stops a second Lose from saving the paused values over the game's own.
 */
#include "engine/platform/FocusPause.h"

#include "engine/audio/AudioListener.h"

namespace engine {

void FocusPause::Lose(TimeState& time) {
    if (paused_) {
        return;
    }
    paused_ = true;
    savedTimeScale_ = time.timeScale;
    savedSoundPause_ = AudioListener::pause;
    time.timeScale = 0;
    AudioListener::pause = true;
}

void FocusPause::Gain(TimeState& time) {
    if (!paused_) {
        return;
    }
    paused_ = false;
    if (time.timeScale == 0) {
        time.timeScale = savedTimeScale_;
    }
    if (AudioListener::pause) {
        AudioListener::pause = savedSoundPause_;
    }
}

} // namespace engine
