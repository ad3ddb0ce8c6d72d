#pragma once
// A slider: a value from 0 to 1 along the object's rectangle, set by pressing and dragging or from code. A
// fill rectangle grows with the value and a handle rectangle rides on it (their anchors along the slider's
// axis are driven by the value). Every change of the value notifies the onChange listeners, whose Value
// argument is the new value.

#include "engine/ui/UiPointer.h"
#include "engine/ui/UiWidget.h"

#include <vector>

namespace engine {

enum class UiSliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UiSlider : public Behaviour, public UiPointerHandler {
    ROTOR_COMPONENT(UiSlider, Behaviour)
public:
    UiSliderDirection direction = UiSliderDirection::LeftToRight; // where 0 and 1 lie
    Ref<UiRect> fillRect;   // grows from the 0 end to the value; optional
    Ref<UiRect> handleRect; // sits at the value; optional
    int numberOfSteps = 0;  // 0 for a continuous value; 2 or more snaps it to that many evenly spaced values
    std::vector<UiEventTarget> onChange; // told of every change of the value

    // The value, 0..1.
    float value() const { return value_; }
    // Sets the value (clamped, snapped to steps) and notifies the listeners when it changed.
    void SetValue(float v);
    // Sets the value without telling anyone.
    void SetValueWithoutNotify(float v);
    // True for BottomToTop and TopToBottom.
    bool isVertical() const;
    // Enabled, on an active object, and under no group with interactable off.
    bool isEnabled() const;
    // Drives the fill and handle anchors from the value (the UI system does it every layout).
    void UpdateVisuals();

    // A press and every movement set the value under the pointer.
    void OnPointerDown(const UiPointerEvent& e) override;
    void OnPointerDrag(const UiPointerEvent& e) override;
    bool dragsAtOnce() const override { return true; }

private:
    float Normalize(float v) const;
    // The value under a screen point.
    float ValueAt(Vec2 screenPoint) const;
    float value_ = 0;
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::UiSliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
