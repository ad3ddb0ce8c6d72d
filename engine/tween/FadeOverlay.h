#pragma once
// The full-screen fade overlay: one object per scene ("FadeOverlay") that covers the screen with a colour at
// an opacity, drawn in the immediate-mode UI pass on top of everything. FadeTo changes the opacity over a
// time in game time (a new fade replaces the one in progress).
//
//   FadeOverlay::Add().FadeTo(0.7f, 0.3f);   // darken
//   ...
//   FadeOverlay::Add().FadeTo(0.0f, 0.4f);   // and clear again

#include "engine/core/Component.h"
#include "engine/tween/Easing.h"

namespace engine {

class World;

class FadeOverlay : public Behaviour {
    ROTOR_COMPONENT(FadeOverlay, Behaviour)
public:
    Color color = Color::Black(); // overlay colour; its opacity is multiplied by opacity
    float opacity = 0;            // how much the overlay covers, 0 (clear) to 1

    // The world's overlay, made (on a new object "FadeOverlay") when there is none.
    static FadeOverlay& Add(World& world);
    static FadeOverlay& Add();
    // The world's overlay, or null.
    static FadeOverlay* Find(World& world);

    // Fades to an opacity (0..1) over duration seconds of game time along the easing curve.
    void FadeTo(float target, float duration, Ease ease = Ease::Linear);
    // True while a fade runs.
    bool isFading() const { return fading_; }

    // Advances the fade (game time); draws the overlay while it is not clear.
    void Update();
    void OnGUI();

private:
    float from_ = 0;
    float to_ = 0;
    double start_ = 0;
    float duration_ = 0;
    Ease ease_ = Ease::Linear;
    bool fading_ = false;
};

} // namespace engine
