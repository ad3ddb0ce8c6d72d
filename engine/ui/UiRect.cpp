/*
 * Works out a UI rectangle's size from its anchors and sizeDelta, and converts between its own
 * space and screen pixels. The screen queries read the rectangle and transform that the last
 * layout stored in local_ and toScreen_, so they describe that layout, not anchor or transform
 * changes made since.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Object.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>

namespace engine {

ROTOR_REFLECT(UiRect) {
    ROTOR_FIELD(anchorMin, "lower-left corner of the anchor box, fractions of the parent rectangle");
    ROTOR_FIELD(anchorMax, "upper-right corner of the anchor box, fractions of the parent rectangle");
    ROTOR_FIELD(pivot, "point that the position places, fractions of this rectangle's size");
    ROTOR_FIELD(sizeDelta, "size minus the anchor box's size, UI units");
    ROTOR_FIELD(depth, "draw order among siblings, higher on top");
    ROTOR_FIELD(clipChildren, "limits drawing and hits of descendants to this rectangle");
}

UiRect& UiRect::Of(Object& object) {
    if (auto* r = object.GetComponent<UiRect>()) {
        return *r;
    }
    return *object.AddComponent<UiRect>();
}

UiRoot* UiRect::root() const {
    return root_.Get();
}

void UiRect::GetScreenCorners(Vec2 out[4]) const {
    const Rect& r = local_;
    out[0] = toScreen_.Apply({r.x, r.y});
    out[1] = toScreen_.Apply({r.x, r.yMax()});
    out[2] = toScreen_.Apply({r.xMax(), r.yMax()});
    out[3] = toScreen_.Apply({r.xMax(), r.y});
}

Rect UiRect::screenRect() const {
    Vec2 c[4];
    GetScreenCorners(c);
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 UiRect::screenCenter() const {
    return toScreen_.Apply(local_.Center());
}

bool UiRect::ScreenToLocal(Vec2 screenPoint, Vec2& local) const {
    UiAffine inv;
    // A transform scaled to zero on an axis has no inverse; local is then left untouched.
    if (!toScreen_.Invert(inv)) {
        return false;
    }
    local = inv.Apply(screenPoint);
    return true;
}

bool UiRect::ContainsScreenPoint(Vec2 screenPoint) const {
    Vec2 p;
    return ScreenToLocal(screenPoint, p) && local_.Contains(p);
}

Vec2 UiRect::SizeIn(Vec2 parentSize) const {
    // Anchors 0 and 1 in a parent 200 wide with sizeDelta -20 give 180; anchors that meet give
    // sizeDelta itself.
    return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

void UiRect::SetSize(Vec2 size) {
    // This is SizeIn solved for sizeDelta: a width of 50 with anchors 0.25 and 0.75 in a parent
    // 200 wide stores 50 - 100 = -50.
    sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parentSize_.x,
                 size.y - (anchorMax.y - anchorMin.y) * parentSize_.y};
    // local_ follows at once, so size() is right before the next layout; toScreen_ keeps its old
    // value.
    local_.x = -pivot.x * size.x;
    local_.y = -pivot.y * size.y;
    local_.width = size.x;
    local_.height = size.y;
}

} // namespace engine
