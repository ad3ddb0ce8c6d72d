/*
 * Turns presses and clicks into messages for the UiButtonMessage components on the same object,
 * and tints a widget to match. OnPress tracks whether the button is held and refreshes the tint,
 * while OnClick only notifies. No listener hears anything while the button is disabled.
 */
#include "engine/ui/UiButton.h"

#include "engine/core/Object.h"

#include <vector>

namespace engine {

ROTOR_REFLECT(UiButton) {
    ROTOR_FIELD(targetGraphic, "widget tinted by the state; unset: the object's first widget");
    ROTOR_FIELD(normalColor, "tint while idle");
    ROTOR_FIELD(pressedColor, "tint while held down");
    ROTOR_FIELD(disabledColor, "tint while disabled");
    ROTOR_METHOD(OnPress);
    ROTOR_METHOD(OnClick);
}

ROTOR_REFLECT(UiButtonMessage) {
    ROTOR_FIELD(trigger, "OnClick, OnPress or OnRelease");
    ROTOR_FIELD(message, "message delivered when the trigger fires");
}

namespace {

void Notify(Object& object, UiTrigger trigger, const Variant& value) {
    std::vector<UiButtonMessage*> listeners;
    object.GetComponents(listeners);
    for (UiButtonMessage* l : listeners) {
        if (l->enabled() && l->trigger == trigger) {
            l->message.Deliver(object, value);
        }
    }
}

} // namespace

bool UiButton::isEnabled() const {
    const UiRect* r = gameObject().GetComponent<UiRect>();
    // An object without a UiRect has no group to block it.
    return isActiveAndEnabled() && (r == nullptr || r->groupInteractable());
}

UiWidget* UiButton::graphic() const {
    if (UiWidget* w = targetGraphic.Get()) {
        return w;
    }
    return gameObject().GetComponent<UiWidget>();
}

void UiButton::OnPress(bool pressed) {
    if (!pressed) {
        bool was = pressed_;
        // Cleared even if the button was disabled while held, so it cannot stay pressed. OnRelease
        // is sent only after an accepted press.
        pressed_ = false;
        if (was && isEnabled()) {
            Notify(gameObject(), UiTrigger::OnRelease, false);
        }
    } else if (isEnabled()) {
        pressed_ = true;
        Notify(gameObject(), UiTrigger::OnPress, true);
    }
    // Runs after the listeners, so the tint is right even if one of them disabled the button.
    RefreshLook();
}

void UiButton::OnClick() {
    if (isEnabled()) {
        Notify(gameObject(), UiTrigger::OnClick, {});
    }
}

void UiButton::RefreshLook() {
    if (UiWidget* w = graphic()) {
        w->SetStateTint(!isEnabled() ? disabledColor : (pressed_ ? pressedColor : normalColor));
    }
}

} // namespace engine
