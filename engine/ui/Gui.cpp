/*
 * Hands the rectangle as one quad to the current world's UI system, which draws it later.
 */
#include "engine/ui/Gui.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Gui::DrawTexture(const Rect& pixelRect, const Texture* texture, Color color) {
    World::Current().GetSystem<UiSystem>().AddImmediate(UiQuad::FromRect(pixelRect, color, texture));
}

} // namespace engine
