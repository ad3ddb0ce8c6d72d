/*
 * Blends the opacity of a screen-wide colour over game time. FadeTo records the two opacities and
 * the start time, Update works opacity out from them, and OnGUI draws the result. Callers of Add
 * share the overlay already in the world.
 */
#include "engine/tween/FadeOverlay.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Gui.h"

namespace engine {

ROTOR_REFLECT(FadeOverlay) {
    ROTOR_FIELD(color, "overlay colour; its opacity is multiplied by opacity");
    ROTOR_FIELD(opacity, "how much the overlay covers, 0..1");
}

FadeOverlay* FadeOverlay::Find(World& world) {
    return world.FindObjectOfType<FadeOverlay>();
}

FadeOverlay& FadeOverlay::Add(World& world) {
    if (FadeOverlay* existing = Find(world)) {
        return *existing;
    }
    return *world.CreateObject("FadeOverlay")->AddComponent<FadeOverlay>();
}

FadeOverlay& FadeOverlay::Add() {
    return Add(World::Current());
}

void FadeOverlay::FadeTo(float target, float duration, Ease ease) {
    // Starts from the opacity shown now, so a fade that replaces a running one goes on without a
    // jump.
    from_ = opacity;
    to_ = Clamp01(target);
    start_ = world().time().time;
    duration_ = duration;
    ease_ = ease;
    fading_ = true;
    // Written as a negation so that NaN, like zero, applies the target at once and never reaches
    // the division in Update.
    if (!(duration > 0)) {
        opacity = to_;
        fading_ = false;
    }
}

void FadeOverlay::Update() {
    if (!fading_) {
        return;
    }
    float t = static_cast<float>((world().time().time - start_) / duration_);
    if (t >= 1) {
        opacity = to_;
        fading_ = false;
        return;
    }
    opacity = from_ + (to_ - from_) * EvaluateEase(ease_, t);
}

void FadeOverlay::OnGUI() {
    if (opacity <= 0) {
        return;
    }
    Color c = color;
    // An overshooting curve such as Spring can carry opacity past 1.
    c.a *= Clamp01(opacity);
    Gui::DrawTexture({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                     nullptr, c);
}

} // namespace engine
