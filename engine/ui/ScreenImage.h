#pragma once
// A flat screen image outside any UI tree: a texture drawn over a pixel inset placed relative to the object's
// position, read as viewport fractions (x and y of the world position: 0 to 1 across and up the screen).
// Screen images draw in the UI pass among the UI roots by sortOrder (images before roots of the same order,
// then by the position's z, lower first). They take no pointer events; code tests points against them.

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ScreenImage : public Behaviour {
    ROTOR_COMPONENT(ScreenImage, Behaviour)
public:
    std::shared_ptr<Texture> texture; // the image; null draws plain colour
    Color color = Color::White();     // tint and opacity
    Rect pixelInset;                  // drawn rectangle relative to the position, pixels
    int sortOrder = 0;                // draw order among roots and screen images, higher on top

    // The drawn rectangle on the current screen, pixels from the bottom-left.
    Rect GetScreenRect() const;
    // True when a screen point (pixels from the bottom-left) lies in the drawn rectangle, lower and left
    // edges included.
    bool HitTest(Vec2 screenPoint) const;
    // Appends the image's quad.
    void Emit(std::vector<UiQuad>& out) const;

    // Register with the UI system while live.
    void OnEnable();
    void OnDisable();

private:
    friend class UiSystem;
    uint64_t order_ = 0; // registration order, for ties
};

} // namespace engine
