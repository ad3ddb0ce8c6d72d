#pragma once
// Pointer events as the UI system routes them. Game code receives them as messages on the pressed object:
// "OnPress" (true on the press, false on the release), "OnClick" (released over the same object without a
// drag) and "OnDrag" (the movement in pixels since the last one, a Vec2, once a drag has begun). Engine
// widgets that follow the pointer themselves (sliders, scroll views) implement UiPointerHandler.

#include "engine/math/Vector.h"

namespace engine {

struct UiPointerEvent {
    int pointerId = 0;  // finger id of a touch, or -1 for the mouse
    Vec2 position;      // pixels from the bottom-left corner
    Vec2 delta;         // pixels moved since the previous event of this pointer
    Vec2 pressPosition; // where the press began, pixels
};

class UiPointerHandler {
public:
    virtual ~UiPointerHandler() = default;
    // A press landed on this widget or on something under it.
    virtual void OnPointerDown(const UiPointerEvent&) {}
    // The pressing pointer moved, once the press has become a drag.
    virtual void OnPointerDrag(const UiPointerEvent&) {}
    // The pressing pointer was lifted (or the touch was cancelled).
    virtual void OnPointerUp(const UiPointerEvent&) {}
    // True when every movement is a drag for this handler (a slider's knob); false waits until the pointer
    // has moved the drag threshold, so that a press on a button inside a scroll view can still click.
    virtual bool dragsAtOnce() const { return false; }
};

} // namespace engine
