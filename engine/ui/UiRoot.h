#pragma once
// The root of a UI tree: its rectangle is the whole screen, measured in UI units that a scale rule maps to
// pixels, so that a layout made for a reference resolution keeps its proportions on any screen. The root's
// rectangle is centred on its own origin; the root's own transform plays no part in drawing (it only sets
// what world units mean for world-space moves of the objects under it).
//
// Roots draw in sortOrder (then creation order); inside a root, parents draw before their children and
// siblings in depth order (UiRect::depth, then sibling order), so later-drawn widgets are on top and take
// pointer events first.

#include "engine/core/Component.h"
#include "engine/math/MathUtil.h"

namespace engine {

enum class UiScaleMode {
    ConstantPixelSize,  // one UI unit is scaleFactor pixels on every screen
    ScaleWithScreenSize // the reference resolution is stretched to the screen (see match)
};

class UiRoot : public Behaviour {
    ROTOR_COMPONENT(UiRoot, Behaviour)
public:
    UiScaleMode scaleMode = UiScaleMode::ScaleWithScreenSize; // how UI units become pixels
    Vec2 referenceResolution{1280, 720}; // screen size the layout was made for, pixels (ScaleWithScreenSize)
    float match = 1; // 0 keeps the reference width, 1 the reference height; between blends them (log scale)
    float scaleFactor = 1; // pixels per UI unit (ConstantPixelSize)
    int sortOrder = 0;     // roots and screen images with higher values draw later, on top

    // Pixels per UI unit on a screen of the given size, pixels.
    float ScaleFor(Vec2 screenSize) const;
    // Pixels per UI unit at the last layout.
    float scale() const { return scale_; }
    // The root rectangle's size at the last layout, UI units.
    Vec2 size() const { return size_; }

    // Register with the UI system while live.
    void OnEnable();
    void OnDisable();

private:
    friend class UiSystem;
    float scale_ = 1;
    Vec2 size_;
    uint64_t order_ = 0; // creation order among roots, for ties of sortOrder
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::UiScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
