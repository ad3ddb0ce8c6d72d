/*
 * Sizes and places rectangles from their content. A stack layout gathers its active children, adds
 * up their sizes for its own preferred size, and in Arrange writes the children's sizeDelta and
 * local position. The content fitter writes the sizeDelta of the rectangle it is given instead.
 * Both ask the UI system for preferred sizes and subtract the span of the anchors, since sizeDelta
 * is only what is added to that span. Arrange reads its own rectangle's size, so that size must be
 * settled before the call.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <vector>

namespace engine {

ROTOR_REFLECT(UiGroup) {
    ROTOR_FIELD(alpha, "multiplies the opacity of every widget under it, 0..1");
    ROTOR_FIELD(interactable, "off disables the buttons and sliders under it");
    ROTOR_FIELD(blocksRaycasts, "off lets pointer hits pass through its widgets");
    ROTOR_FIELD(ignoreParentGroups, "starts afresh instead of combining with the groups above");
}

ROTOR_REFLECT(UiStackLayout) {
    ROTOR_FIELD(axis, "Horizontal (left to right) or Vertical (top to bottom)");
    ROTOR_FIELD(spacing, "gap between neighbours, UI units");
    ROTOR_FIELD(padding, "left, right, top, bottom insets, UI units");
    ROTOR_FIELD(childAlignment, "where the children sit in the free space");
    ROTOR_FIELD(controlChildWidth, "children's widths are set to their preferred widths");
    ROTOR_FIELD(controlChildHeight, "children's heights are set to their preferred heights");
    ROTOR_FIELD(expandChildWidth, "children share the free width");
    ROTOR_FIELD(expandChildHeight, "children share the free height");
}

ROTOR_REFLECT(UiContentFitter) {
    ROTOR_FIELD(horizontalFit, "Unconstrained or PreferredSize");
    ROTOR_FIELD(verticalFit, "Unconstrained or PreferredSize");
}

namespace {

float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Measuring and arranging both use this list, so they count the same children. Inactive children
// and those without a UiRect take no slot and no spacing.
std::vector<UiRect*> StackChildren(const Transform& t) {
    std::vector<UiRect*> out;
    for (Transform* c : t.children()) {
        if (!c->gameObject().activeSelf()) {
            continue;
        }
        if (auto* r = c->gameObject().GetComponent<UiRect>()) {
            out.push_back(r);
        }
    }
    return out;
}

} // namespace

Vec2 UiStackLayout::PreferredSize(UiSystem& system) const {
    std::vector<UiRect*> kids = StackChildren(transform());
    int m = axis == UiAxis::Horizontal ? 0 : 1;
    const bool control[2] = {controlChildWidth, controlChildHeight};
    // Padding is ordered left, right, top, bottom, so x and y add up to the width and z and w to
    // the height.
    Vec2 size{padding.x + padding.y, padding.z + padding.w};
    Vec2 content;
    for (UiRect* k : kids) {
        Vec2 cur = system.ChildSize(*k, k->parentSize());
        // The preferred size is asked for only when at least one axis is controlled; an axis that
        // is not controlled keeps the child's current size.
        Vec2 pref = control[0] || control[1] ? system.PreferredSize(*k) : cur;
        Vec2 s{control[0] ? pref.x : cur.x, control[1] ? pref.y : cur.y};
        // Sizes add up along the stack, while across it the largest child decides.
        At(content, m) += At(s, m);
        At(content, 1 - m) = std::max(At(content, 1 - m), At(s, 1 - m));
    }
    // With no children the unsigned count minus one would wrap round to a huge number; an empty
    // stack prefers just its padding.
    if (!kids.empty()) {
        At(content, m) += spacing * static_cast<float>(kids.size() - 1);
    }
    return size + content;
}

void UiStackLayout::Arrange(UiSystem& system, UiRect& own) const {
    std::vector<UiRect*> kids = StackChildren(transform());
    if (kids.empty()) {
        return;
    }
    const int m = axis == UiAxis::Horizontal ? 0 : 1;
    const int x = 1 - m;
    const bool control[2] = {controlChildWidth, controlChildHeight};
    const bool expand[2] = {expandChildWidth, expandChildHeight};
    const Rect& r = own.localRect();
    // The origin is the lower-left corner, so y moves up by the bottom padding (w), not the top.
    const Rect inner{r.x + padding.x, r.y + padding.w, r.width - padding.x - padding.y,
                     r.height - padding.z - padding.w};
    const Vec2 avail{inner.width, inner.height};
    const Vec2 ownSize = own.size();
    const float n = static_cast<float>(kids.size());

    std::vector<Vec2> sizes;
    float total = spacing * (n - 1);
    for (UiRect* k : kids) {
        Vec2 cur = system.ChildSize(*k, ownSize);
        Vec2 pref = control[0] || control[1] ? system.PreferredSize(*k) : cur;
        sizes.push_back({control[0] ? pref.x : cur.x, control[1] ? pref.y : cur.y});
        total += At(sizes.back(), m);
    }
    // Spare room is split evenly, and never negative, so children are not shrunk to fit. Three
    // 60-unit children with spacing 10 total 200; in 320 units each gets 40 extra.
    float extra = expand[m] ? std::max(0.0f, At(avail, m) - total) / n : 0.0f;
    // What is still free after expansion moves the whole block. It is negative when the children
    // overflow: 360 units in 320 leave -40, and centre alignment then spills 20 over each end.
    float leftover = At(avail, m) - total - extra * n;
    Vec2 align = AlignmentFraction(childAlignment);
    // Horizontal stacks run from the left edge, vertical ones from the top edge.
    float cursor = m == 0 ? inner.x + leftover * align.x : inner.yMax() - leftover * (1 - align.y);
    for (size_t i = 0; i < kids.size(); ++i) {
        UiRect& k = *kids[i];
        Vec2 s = sizes[i];
        float slot = At(s, m) + extra;
        // Expansion always widens the slot, but resizes the child only if that axis is controlled;
        // otherwise the child keeps its size and is aligned inside the slot.
        if (expand[m] && control[m]) {
            At(s, m) = slot;
        }
        // Across the stack there is no slot to widen, so expansion without control has no effect
        // here.
        if (expand[x] && control[x]) {
            At(s, x) = At(avail, x);
        }
        Vec2 lo; // the child's lower-left corner in this rectangle's space
        if (m == 0) {
            lo.x = cursor + (slot - s.x) * align.x;
            cursor += slot + spacing;
        } else {
            // The cursor runs downward from the top of the slot, so the child's own height is
            // subtracted to reach its lower edge.
            lo.y = cursor - (slot - s.y) * (1 - align.y) - s.y;
            cursor -= slot + spacing;
        }
        At(lo, x) = (x == 0 ? inner.x : inner.y) + (At(avail, x) - At(s, x)) * At(align, x);

        // Drive the child's size and position through its own anchors.
        Vec2 boxMin{r.x + k.anchorMin.x * ownSize.x, r.y + k.anchorMin.y * ownSize.y};
        // The part of this rectangle that the child's anchors span; it is zero on an axis where
        // both anchors coincide.
        Vec2 box{(k.anchorMax.x - k.anchorMin.x) * ownSize.x, (k.anchorMax.y - k.anchorMin.y) * ownSize.y};
        for (int a = 0; a < 2; ++a) {
            if (control[a]) {
                // A child stretched over a 400-unit parent that should be 300 wide gets a
                // sizeDelta of -100. Uncontrolled axes keep their value.
                At(k.sizeDelta, a) = At(s, a) - At(box, a);
            }
        }
        // A child's local position is measured from this point, the pivot's place within the
        // anchor span, so the wanted pivot position is turned into an offset from it.
        Vec2 reference{boxMin.x + k.pivot.x * box.x, boxMin.y + k.pivot.y * box.y};
        Vec2 pivotAt{lo.x + k.pivot.x * s.x, lo.y + k.pivot.y * s.y};
        Vec2 offset = pivotAt - reference;
        Transform& ct = k.transform();
        Vec3 p = ct.localPosition();
        // A child already in place is not written again, and its z is kept when it moves.
        if (p.x != offset.x || p.y != offset.y) {
            ct.SetLocalPosition({offset.x, offset.y, p.z});
        }
    }
}

void UiContentFitter::Apply(UiSystem& system, UiRect& rect, Vec2 parentSize) const {
    // Returns before measuring, as neither axis would use the result.
    if (horizontalFit == UiFit::Unconstrained && verticalFit == UiFit::Unconstrained) {
        return;
    }
    Vec2 pref = system.PreferredSize(rect);
    if (horizontalFit == UiFit::PreferredSize) {
        // With anchors spanning a 500-unit parent and a preferred width of 200, sizeDelta becomes
        // -300; with coinciding anchors it is the preferred width itself.
        rect.sizeDelta.x = pref.x - (rect.anchorMax.x - rect.anchorMin.x) * parentSize.x;
    }
    if (verticalFit == UiFit::PreferredSize) {
        rect.sizeDelta.y = pref.y - (rect.anchorMax.y - rect.anchorMin.y) * parentSize.y;
    }
}

} // namespace engine
