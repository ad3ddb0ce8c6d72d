/*
 * Runs the white overlay as a small state machine whose opacity steps in OnGUI. Fade and FadeOut
 * set colour, step and status on the one shared instance; each draw then adds the step, changes
 * status at either end and writes the colour to the texture. Awake has to set the instance first,
 * since until then the static calls do nothing. Once the status is idle, drawing leaves the
 * overlay alone.
 */
#include "game/flow/ScreenFade.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "game/common/WorldShared.h"

namespace game {

GAME_WORLD_SHARED(ScreenFade, engine::Ref<ScreenFade>, instance, {})

ROTOR_REFLECT(ScreenFade) {
    ROTOR_FIELD(currentGUITexture, "the overlay");
    ROTOR_FIELD(currentCamera, "the overlay's camera");
    ROTOR_FIELD(eventTarget, "gets the message at full white");
    ROTOR_FIELD(eventTargetFunction, "name of that message");
    ROTOR_FIELD(alphaVariation, "opacity step per draw");
    ROTOR_FIELD(variation, "signed step applied now");
    ROTOR_FIELD(color, "overlay colour");
    ROTOR_FIELD(speed, "multiplier of the requested step");
    ROTOR_FIELD(status, "where the fade is");
}

void ScreenFade::Awake() {
    world().DontDestroyOnLoad(&gameObject());
    instance() = this;
    color = engine::Color::White();
}

void ScreenFade::Start() {
    SetSize();
}

void ScreenFade::SetSize() {
    if (!currentGUITexture) {
        return;
    }
    const int w = engine::Screen::width() + 10;
    const int h = engine::Screen::height() + 10;
    currentGUITexture->pixelInset = {static_cast<float>(-(w / 2)), static_cast<float>(-(h / 2)),
                                     static_cast<float>(w), static_cast<float>(h)};
}

void ScreenFade::SetDepth(int depth) {
    if (instance() && instance()->currentCamera &&
        instance()->currentCamera->depth != static_cast<float>(depth)) {
        instance()->currentCamera->depth = static_cast<float>(depth);
    }
}

void ScreenFade::FullDark() {
    if (!instance()) {
        return;
    }
    // The status is left as it was, so an idle overlay stays white while a running fade steps on
    // from full opacity.
    instance()->color = engine::Color::White();
    instance()->Apply();
}

void ScreenFade::Fade(engine::Object* eventTarget, const std::string& eventTargetFunction,
                      float alphaVariation) {
    if (!instance()) {
        return;
    }
    ScreenFade& fade = *instance();
    fade.eventTarget = eventTarget;
    fade.eventTargetFunction = eventTargetFunction;
    // With speed 3 a request of 0.1 steps 0.3 per draw: 0.3, 0.6, 0.9, then 1.2 held at 1.
    fade.alphaVariation = fade.speed * alphaVariation;
    fade.color = {1, 1, 1, 0};
    fade.variation = fade.alphaVariation;
    fade.status = Status::fade_in;
}

void ScreenFade::FadeOut(engine::Object* eventTarget, const std::string& eventTargetFunction,
                         float alphaVariation) {
    if (!instance()) {
        return;
    }
    ScreenFade& fade = *instance();
    FullDark();
    fade.alphaVariation = fade.speed * alphaVariation;
    fade.eventTargetFunction = eventTargetFunction;
    fade.color = engine::Color::White();
    fade.variation = -fade.alphaVariation;
    fade.status = Status::fade_out;
    // Sent after the fade is set up, so a handler that starts another fade is not overwritten
    // here.
    if (eventTarget) {
        eventTarget->SendMessage(eventTargetFunction);
    }
}

void ScreenFade::OnGUI() {
    if (status == Status::idle) {
        return;
    }
    color.a += variation;
    // Tested before the fade_in check below, so full white is applied on one draw and the message
    // goes out on the next.
    if (status == Status::fade_max && eventTarget) {
        eventTarget->SendMessage(eventTargetFunction);
        status = Status::fade_out;
        variation = -variation;
    }
    if (status == Status::fade_in && color.a >= 1) {
        color.a = 1;
        status = Status::fade_max;
    }
    if (status == Status::fade_out && color.a <= 0) {
        color.a = 0;
        status = Status::idle;
    }
    Apply();
    // Repeated on each draw of a running fade, so a changed screen size is still covered.
    SetSize();
}

void ScreenFade::Apply() {
    if (currentGUITexture) {
        currentGUITexture->color = color;
    }
}

} // namespace game
