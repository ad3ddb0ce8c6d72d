#pragma once
// A text label: lines split at '\n', aligned inside the rectangle, drawn and measured through the UI system's
// text engine (see UiText.h). Text does not wrap; it may run outside the rectangle.

#include "engine/ui/UiWidget.h"

#include <string>

namespace engine {

class UiLabel : public UiWidget {
    ROTOR_COMPONENT(UiLabel, UiWidget)
public:
    std::string text;                                // shown text, UTF-8; '\n' starts a new line
    float fontSize = 20;                             // em size, UI units
    TextAnchor alignment = TextAnchor::MiddleCenter; // where the block of lines sits in the rectangle

    // Width of the widest line and height of all lines, UI units.
    Vec2 MeasureText(UiSystem& system) const;

    // The measured text; draws the glyphs.
    bool PreferredSize(UiSystem& system, Vec2& size) const override;
    void Emit(UiDrawContext& ctx) const override;

    // Labels let pointer hits through to what lies under them (a button's background) unless told otherwise.
    UiLabel() { raycastTarget = false; }
};

} // namespace engine
