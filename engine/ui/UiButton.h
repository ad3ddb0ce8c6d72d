#pragma once
// Buttons: a widget state (normal, pressed, disabled) shown as a tint of a graphic, and listeners that turn
// the button's click, press and release into messages by name. A disabled button (the component disabled,
// or under a group that is not interactable) still takes the pointer, so nothing under it reacts, but it
// notifies nobody.

#include "engine/ui/UiWidget.h"

namespace engine {

class UiButton : public Behaviour {
    ROTOR_COMPONENT(UiButton, Behaviour)
public:
    Ref<UiWidget> targetGraphic;                 // tinted by the state; unset: the object's first widget
    Color normalColor = Color::White();          // tint while idle
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};  // tint while held down
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f}; // tint while disabled

    // Enabled, on an active object, and under no group with interactable off.
    bool isEnabled() const;
    // Switches the button on or off (the component's enabled flag).
    void SetIsEnabled(bool on) { SetEnabled(on); }
    // True between a press and its release.
    bool isPressed() const { return pressed_; }

    // The UI's press (true) and release (false); notifies OnPress and OnRelease listeners when enabled.
    void OnPress(bool pressed);
    // The UI's click; notifies OnClick listeners when enabled. Sending "OnClick" to the object clicks it.
    void OnClick();
    // Applies the tint of the current state to the target graphic (the UI system does it every layout).
    void RefreshLook();

private:
    UiWidget* graphic() const;
    bool pressed_ = false;
};

// When a button listener fires.
enum class UiTrigger {
    OnClick,  // released over the button after a press, without dragging
    OnPress,  // pressed down
    OnRelease // released (anywhere)
};

// A button listener: delivers a message by name when the button on the same object fires.
class UiButtonMessage : public Behaviour {
    ROTOR_COMPONENT(UiButtonMessage, Behaviour)
public:
    UiTrigger trigger = UiTrigger::OnClick; // which notification of the button it follows
    UiEventTarget message;                  // what it delivers (its Value argument is the press state)
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::UiTrigger, "OnClick", "OnPress", "OnRelease")
