/*
 * Moves a content transform under a window, by dragging or by centring on an item. Both paths turn
 * a pixel distance into a local movement through ToContentDelta, which also drops the axis the
 * view does not scroll along. CenterOn either sets the position at once or stores target_ for
 * LateUpdate to approach, and a press ends the glide so that it does not compete with the finger.
 */
#include "engine/ui/UiScrollView.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace engine {

ROTOR_REFLECT(UiScrollView) {
    ROTOR_FIELD(movement, "Horizontal, Vertical or Free");
    ROTOR_FIELD(content, "the moving child; unset: the first child");
    ROTOR_FIELD(centerSpeed, "glide strength, 1/s");
}

ROTOR_REFLECT(UiCenterOnClick) {
    ROTOR_FIELD(animated, "glide rather than jump");
    ROTOR_METHOD(OnClick);
}

Transform* UiScrollView::contentTransform() const {
    if (Transform* c = content.Get()) {
        return c;
    }
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

Vec2 UiScrollView::ToContentDelta(Vec2 pixels) const {
    Vec2 d;
    UiAffine inv;
    const UiRect* view = gameObject().GetComponent<UiRect>();
    // Without a rectangle, or with one squashed flat, the movement is zero and the content stays
    // put.
    if (view == nullptr || !view->toScreen().Invert(inv)) {
        return d;
    }
    d = inv.ApplyVector(pixels);
    if (movement == UiScrollMovement::Horizontal) {
        d.y = 0;
    } else if (movement == UiScrollMovement::Vertical) {
        d.x = 0;
    }
    return d;
}

bool UiScrollView::CenterOn(Transform& item, bool animated) {
    Transform* c = contentTransform();
    const UiRect* itemRect = item.gameObject().GetComponent<UiRect>();
    if (c == nullptr || itemRect == nullptr || !item.IsChildOf(transform())) {
        Log::Warning("UiScrollView on \"" + name() + "\": cannot centre on \"" + item.gameObject().name() +
                     "\" (it needs a UiRect inside the view's content)");
        return false;
    }
    // The centres below come from the last layout, so it is brought up to date first.
    world().GetSystem<UiSystem>().Layout();
    const UiRect& view = UiRect::Of(gameObject());
    Vec2 d = ToContentDelta(view.screenCenter() - itemRect->screenCenter());
    Vec3 p = c->localPosition();
    // target_ is a local position of the content, not of the item: the content moves by the
    // distance that the item is off centre.
    target_ = {p.x + d.x, p.y + d.y};
    centering_ = animated;
    if (!animated) {
        c->SetLocalPosition({target_.x, target_.y, p.z});
    }
    return true;
}

void UiScrollView::LateUpdate() {
    Transform* c = contentTransform();
    if (!centering_ || c == nullptr) {
        centering_ = false;
        return;
    }
    Vec3 p = c->localPosition();
    Vec2 now{p.x, p.y};
    float dt = world().time().unscaledDeltaTime;
    // The share covered depends on elapsed time, not on the frame count: at speed 8 a 0.1 s frame
    // covers 1 - e^-0.8, about 55%, and two 0.05 s frames together cover the same.
    Vec2 next = now + (target_ - now) * (1 - std::exp(-centerSpeed * dt));
    // Within half a unit the glide ends exactly on the target; a glide without strength jumps there.
    if (!(centerSpeed > 0) || !(Vec2::Distance(next, target_) >= 0.5f)) {
        // The negated comparisons above send NaN here too, which ends the glide.
        next = target_;
        centering_ = false;
    }
    c->SetLocalPosition({next.x, next.y, p.z});
}

void UiScrollView::OnPointerDown(const UiPointerEvent&) {
    centering_ = false;
}

void UiScrollView::OnPointerDrag(const UiPointerEvent& e) {
    Transform* c = contentTransform();
    if (c == nullptr) {
        return;
    }
    Vec2 d = ToContentDelta(e.delta);
    Vec3 p = c->localPosition();
    c->SetLocalPosition({p.x + d.x, p.y + d.y, p.z});
}

void UiCenterOnClick::OnClick() {
    // The search starts at the parent, so a scroll view on the item's own object is not the one
    // centred.
    Transform* parent = transform().parent();
    UiScrollView* view = parent ? parent->gameObject().GetComponentInParent<UiScrollView>() : nullptr;
    if (view == nullptr) {
        Log::Warning("UiCenterOnClick on \"" + name() + "\": no scroll view above it");
        return;
    }
    view->CenterOn(transform(), animated);
}

} // namespace engine
