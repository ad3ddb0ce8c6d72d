/*
 * Polls the escape key and passes it on to the click of the button beside it. The button is looked
 * up anew on each frame the key is held, so one added after the start is found too.
 */
#include "game/toolkit/OrvoButtonCloseInvoke.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UiButton.h"

namespace game {

ROTOR_REFLECT(OrvoButtonCloseInvoke) {}

void OrvoButtonCloseInvoke::Start() {
    if (GetComponent<engine::UiButton>() == nullptr) {
        engine::Log::Error("OrvoButtonCloseInvoke on \"" + name() +
                           "\": no UiButton on the object, so the back key does nothing");
    }
}

void OrvoButtonCloseInvoke::Update() {
    if (!engine::Input::GetKey("escape")) {
        return;
    }
    if (auto* button = GetComponent<engine::UiButton>()) {
        button->OnClick();
    }
}

} // namespace game
