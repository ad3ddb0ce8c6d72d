/*
 * Keeps a number from 0 to 1 and maps it both ways: pointer positions become values through
 * ValueAt, and the value becomes fill and handle anchors through UpdateVisuals. Both setters pass
 * through Normalize, so clamping and snapping happen before the value is stored, compared or
 * announced.
 */
#include "engine/ui/UiSlider.h"

#include "engine/core/Object.h"

#include <cmath>

namespace engine {

ROTOR_REFLECT(UiSlider) {
    t.template Field<&UiSlider::value_>("value", "the value, 0..1");
    ROTOR_FIELD(direction, "LeftToRight, RightToLeft, BottomToTop or TopToBottom");
    ROTOR_FIELD(fillRect, "rectangle that grows from the 0 end to the value");
    ROTOR_FIELD(handleRect, "rectangle that sits at the value");
    ROTOR_FIELD(numberOfSteps, "0 continuous; 2 or more snaps to that many values");
    ROTOR_FIELD(onChange, "messages delivered on every change of the value");
}

bool UiSlider::isVertical() const {
    return direction == UiSliderDirection::BottomToTop || direction == UiSliderDirection::TopToBottom;
}

bool UiSlider::isEnabled() const {
    const UiRect* r = gameObject().GetComponent<UiRect>();
    return isActiveAndEnabled() && (r == nullptr || r->groupInteractable());
}

float UiSlider::Normalize(float v) const {
    // NaN becomes 0 here, since a stored NaN never compares equal to itself and would notify the
    // listeners on every call.
    v = Clamp01(std::isnan(v) ? 0.0f : v);
    if (numberOfSteps >= 2) {
        // Five values have four gaps between them: 0.3 * 4 = 1.2 rounds to 1 and gives 0.25.
        float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    return v;
}

void UiSlider::SetValueWithoutNotify(float v) {
    value_ = Normalize(v);
    UpdateVisuals();
}

void UiSlider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    // Compared after snapping, so a drag that stays within one step notifies nobody.
    if (value_ == before) {
        return;
    }
    for (const UiEventTarget& target : onChange) {
        target.Deliver(gameObject(), value_);
    }
}

void UiSlider::UpdateVisuals() {
    bool reversed =
        direction == UiSliderDirection::RightToLeft || direction == UiSliderDirection::TopToBottom;
    // For RightToLeft a value of 0.25 lies at 0.75, and the fill spans 0.75 to 1. Anchors across
    // the axis are left alone.
    float at = reversed ? 1 - value_ : value_;
    auto axis = [this](Vec2& v) -> float& { return isVertical() ? v.y : v.x; };
    if (UiRect* fill = fillRect.Get()) {
        axis(fill->anchorMin) = reversed ? at : 0.0f;
        axis(fill->anchorMax) = reversed ? 1.0f : at;
    }
    if (UiRect* handle = handleRect.Get()) {
        axis(handle->anchorMin) = at;
        axis(handle->anchorMax) = at;
    }
}

float UiSlider::ValueAt(Vec2 screenPoint) const {
    const UiRect* r = gameObject().GetComponent<UiRect>();
    Vec2 local;
    if (r == nullptr || !r->ScreenToLocal(screenPoint, local)) {
        // Without a rectangle that can be inverted the current value is handed back, so the
        // pointer position has no effect.
        return value_;
    }
    const Rect& box = r->localRect();
    float f =
        isVertical() ? InverseLerp(box.y, box.yMax(), local.y) : InverseLerp(box.x, box.xMax(), local.x);
    bool reversed =
        direction == UiSliderDirection::RightToLeft || direction == UiSliderDirection::TopToBottom;
    return reversed ? 1 - f : f;
}

void UiSlider::OnPointerDown(const UiPointerEvent& e) {
    if (isEnabled()) {
        SetValue(ValueAt(e.position));
    }
}

void UiSlider::OnPointerDrag(const UiPointerEvent& e) {
    // Checked on every movement, so disabling the slider or a group above it stops a drag under
    // way.
    if (isEnabled()) {
        SetValue(ValueAt(e.position));
    }
}

} // namespace engine
