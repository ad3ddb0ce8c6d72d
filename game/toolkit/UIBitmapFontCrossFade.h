#pragma once
// Fades a bitmap text's overall opacity (its group's alpha) to a target over a time, frame by frame: in
// unscaled time, or in steps of the frame time taken when the fade began.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiLayout.h"

namespace game {

class UIBitmapFontCrossFade : public engine::Behaviour {
    ROTOR_COMPONENT(UIBitmapFontCrossFade, engine::Behaviour)
public:
    engine::Ref<engine::UiGroup> canvasGroup; // the group being faded
    float endAlpha = 0;                       // opacity at the end, 0..1
    float startAlpha = 0;                     // opacity at the start, 0..1
    float step = 0;                           // seconds added per frame in scaled mode
    bool ignoreTimeScale = false;             // counts unscaled time (goes on while the game is paused)
    float duration = 0;                       // length of the fade, s

    // Starts fading the group to alpha over duration seconds; a fade still running is replaced.
    void CrossFadeAlpha(engine::UiGroup* group, float alpha, float duration, bool ignoreTimeScale);
    // The fading routine.
    engine::Routine ProcessFade();

private:
    engine::RoutineHandle running_; // the fade in progress
};

} // namespace game
