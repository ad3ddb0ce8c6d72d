/*
 * Turns a held back key into one action per press by remembering in blocked that the press was
 * handled; Update polls the key on mobile platforms and performAcition quits or sends the message.
 */
#include "game/flow/DeviceBackButton.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "game/common/DevicePlatform.h"

namespace game {

namespace {

// The key a phone's back button reads as.
constexpr const char* kBackKey = "escape";

} // namespace

ROTOR_REFLECT(DeviceBackButton) {
    ROTOR_FIELD(action, "what the back key does");
    ROTOR_FIELD(targetObject, "receiver of the message when custom");
    ROTOR_FIELD(functionTarget, "message name when custom");
    ROTOR_FIELD(blocked, "the key was handled and is still held");
}

void DeviceBackButton::Update() {
    if (!DevicePlatform::IsMobile()) {
        return;
    }
    if (!engine::Input::GetKey(kBackKey)) {
        blocked = false;
        return;
    }
    // A key held for 40 frames acts in the first one and not in the other 39; it has to be seen up
    // before it can act again.
    if (!blocked) {
        blocked = true;
        performAcition();
    }
}

void DeviceBackButton::performAcition() {
    if (action == Action::exit) {
        engine::Application::Quit();
    } else if (targetObject) {
        targetObject->SendMessage(functionTarget);
    }
}

} // namespace game
