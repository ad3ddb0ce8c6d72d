#pragma once
// Pauses the game and its sound while the window is in the background: losing focus sets the time scale to 0
// and turns the global sound pause on; regaining focus puts back exactly what the game had set before.

#include "engine/core/Time.h"

namespace engine {

class FocusPause {
public:
    // The window went to the background: remembers the time scale and sound pause, then pauses both.
    void Lose(TimeState& time);
    // The window came back: restores the remembered values. A value the game changed meanwhile (anything
    // other than the 0 and the pause set here) is the game's choice and stays.
    void Gain(TimeState& time);
    // True between Lose and Gain.
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
    float savedTimeScale_ = 1;     // the game's time scale when focus was lost
    bool savedSoundPause_ = false; // the game's global sound pause when focus was lost
};

} // namespace engine
