#pragma once
// The rectangle of a UI object, placed relative to its parent's rectangle.
//
// Anchors pick a box inside the parent rectangle (both anchors at one point: a point; apart: a box that
// stretches with the parent). The rectangle's size is the box's size plus sizeDelta. The pivot is the point
// of the rectangle that sits at the anchor reference point (the point of the anchor box at the pivot's
// fractions) shifted by the transform's local position, so moving or tweening the transform moves the widget.
// The transform's rotation and scale turn and scale the rectangle about its pivot.
//
// Objects of a UI tree without a UiRect pass their parent's rectangle on to their children, shifted, turned
// and scaled by their own transform (a plain "Container" slides everything under it).
//
// UI units: a root's units, scaled to pixels by its scale rule (see UiRoot.h).

#include "engine/core/Component.h"
#include "engine/ui/UiCommon.h"

namespace engine {

class UiRoot;

class UiRect final : public Component {
    ROTOR_COMPONENT(UiRect, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f}; // lower-left corner of the anchor box, fractions of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f}; // upper-right corner of the anchor box, fractions of the parent rectangle
    Vec2 pivot{0.5f, 0.5f};     // point that the position places, fractions of this rectangle's size
    Vec2 sizeDelta{100, 100};   // size minus the anchor box's size, UI units (the size when anchors meet)
    int depth = 0;              // draw order among siblings: higher draws later, on top
    bool clipChildren = false;  // limits drawing and hits of every descendant to this rectangle

    // Gets the object's rectangle, adding one when it has none.
    static UiRect& Of(Object& object);

    // Results of the last layout (UiSystem::Layout).
    // Size, UI units.
    Vec2 size() const { return {local_.width, local_.height}; }
    // The rectangle in its own space (the pivot at the origin), UI units.
    const Rect& localRect() const { return local_; }
    // Own space to screen pixels (origin bottom-left).
    const UiAffine& toScreen() const { return toScreen_; }
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void GetScreenCorners(Vec2 out[4]) const;
    // Axis-aligned bounds of the corners, pixels.
    Rect screenRect() const;
    // Centre, pixels.
    Vec2 screenCenter() const;
    // A screen point in own space, UI units; false when the rectangle is squashed flat.
    bool ScreenToLocal(Vec2 screenPoint, Vec2& local) const;
    // True when the screen point falls inside (lower and left edges included).
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // The root that laid it out last, or null (never laid out, or that root is gone).
    UiRoot* root() const;
    // Opacity of the groups above (UiGroup), 0..1.
    float groupAlpha() const { return groupAlpha_; }
    // False when a group above has interactable off: buttons and sliders under it ignore the pointer.
    bool groupInteractable() const { return interactable_; }
    // False when a group above lets pointer hits pass through.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    // Scissor rectangle from clipping ancestors, pixels; meaningful when clipped().
    const Rect& clip() const { return clip_; }
    bool clipped() const { return clipped_; }

    // Size of the parent rectangle at the last layout, UI units.
    Vec2 parentSize() const { return parentSize_; }
    // Sets sizeDelta so that the size becomes size (UI units) inside the parent rectangle of the last layout.
    void SetSize(Vec2 size);
    // The size an anchor box gives in a parent of the given size, plus sizeDelta (UI units).
    Vec2 SizeIn(Vec2 parentSize) const;

private:
    friend class UiSystem;
    Rect local_;
    UiAffine toScreen_;
    Vec2 parentSize_;
    Ref<UiRoot> root_;
    float groupAlpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool clipped_ = false;
    Rect clip_;
};

} // namespace engine
