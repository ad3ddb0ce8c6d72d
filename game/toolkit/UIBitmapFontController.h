#pragma once
// The scene's bitmap font sets and the pool of glyph images they are shown with: idle glyphs are the
// inactive children of the controller's object and are handed out again before new ones are made.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/MathUtil.h"
#include "game/toolkit/FontType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class UIBitmapFontController : public engine::Behaviour {
    ROTOR_COMPONENT(UIBitmapFontController, engine::Behaviour)
public:
    std::vector<FontType> fonts; // the font sets, by slot (see FontNames)

    // An active glyph image of the character in that font, tinted; null when the font slot does not exist or
    // the set has no picture for the character.
    engine::Object* GetSprite(uint32_t character, int fontIndex, engine::Color color);
    // The display name of every set, in order.
    std::vector<std::string> GetFontNames() const;
    // Number of idle glyph images in the pool.
    int idleCount() const;

private:
    engine::Object* TakeIdle();
};

} // namespace game
