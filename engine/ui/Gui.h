#pragma once
// Immediate-mode drawing for OnGUI hooks: textures drawn over pixel rectangles this frame, on top of every UI
// root and screen image, in call order. What is drawn during a frame is published at its end (before the
// renderer draws) and stays in the UI pass until the next frame's end.

#include "engine/math/MathUtil.h"

namespace engine {

class Texture;

class Gui {
public:
    // Draws a texture (null: plain colour) over a rectangle in pixels from the bottom-left, tinted. The
    // texture must live until the end of the next frame.
    static void DrawTexture(const Rect& pixelRect, const Texture* texture, Color color = Color::White());
};

} // namespace engine
