#pragma once
// Layout helpers: group opacity and input switches for a subtree, stacking of children in a row or a column,
// and a fitter that sizes a rectangle to its content. The UI system applies them at every layout, so
// children added or resized are placed again without being asked.

#include "engine/core/Component.h"
#include "engine/ui/UiCommon.h"

namespace engine {

class UiRect;
class UiSystem;

// Opacity and input behaviour of an object and everything under it.
class UiGroup : public Behaviour {
    ROTOR_COMPONENT(UiGroup, Behaviour)
public:
    float alpha = 1;                 // multiplies the opacity of every widget under it, 0..1
    bool interactable = true;        // off disables the buttons and sliders under it
    bool blocksRaycasts = true;      // off lets pointer hits pass through its widgets
    bool ignoreParentGroups = false; // starts afresh instead of combining with the groups above
};

enum class UiAxis { Horizontal, Vertical };

// Places the active children that have a UiRect one after another: left to right (Horizontal) or top to
// bottom (Vertical), spacing apart, inside the padding. Children keep their anchors; their local x and y (and
// the sizes this layout controls) are driven by it.
class UiStackLayout : public Behaviour {
    ROTOR_COMPONENT(UiStackLayout, Behaviour)
public:
    UiAxis axis = UiAxis::Vertical;                    // direction of the stack
    float spacing = 0;                                 // gap between neighbours, UI units
    Vec4 padding;                                      // left, right, top, bottom insets, UI units
    TextAnchor childAlignment = TextAnchor::UpperLeft; // where the children sit in the free space
    bool controlChildWidth = false;                    // children's widths are set to their preferred widths
    bool controlChildHeight = false; // children's heights are set to their preferred heights
    bool expandChildWidth = false;   // children share the free width (and fill it when widths are controlled)
    bool expandChildHeight =
        false; // children share the free height (and fill it when heights are controlled)

    // The size that holds every child without squeezing, UI units.
    Vec2 PreferredSize(UiSystem& system) const;
    // Places the children inside the object's rectangle (laid out already).
    void Arrange(UiSystem& system, UiRect& own) const;
};

enum class UiFit {
    Unconstrained, // the size is left alone
    PreferredSize  // the size follows the content's preferred size
};

// Sizes the object's rectangle to what its content wants: its stack layout's children, else its widget (a
// label's text, an image's native size).
class UiContentFitter : public Behaviour {
    ROTOR_COMPONENT(UiContentFitter, Behaviour)
public:
    UiFit horizontalFit = UiFit::Unconstrained; // rule for the width
    UiFit verticalFit = UiFit::Unconstrained;   // rule for the height

    // Sets the rectangle's size along the fitted axes inside a parent of the given size (UI units).
    void Apply(UiSystem& system, UiRect& rect, Vec2 parentSize) const;
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::UiAxis, "Horizontal", "Vertical")
ROTOR_ENUM_NAMES(engine::UiFit, "Unconstrained", "PreferredSize")
