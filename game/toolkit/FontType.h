#pragma once
// One bitmap font set: a sprite atlas with one picture per character, each sprite named by the character's
// code in decimal (the sprite for "A" is named 65).

#include "engine/core/Reflection.h"
#include "engine/ui/SpriteAtlas.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace game {

// The font slots of a controller's font list.
enum class FontNames {
    Arial = 0,    // Liberation Sans, metric-compatible with Arial
    SansSerif = 1 // DejaVu Sans
};

struct FontType {
    ROTOR_STRUCT(FontType)
    std::string fontName;                                // display name of the set
    std::shared_ptr<engine::SpriteAtlas> fontCharacters; // the pictures, named by decimal character code
    std::optional<std::unordered_map<uint32_t, std::string>>
        dict; // character code to sprite name, built once

    // Builds dict from the sprites whose names read as decimal codes; other names are left out.
    void CreateDictionary();
};

} // namespace game

ROTOR_ENUM_NAMES(game::FontNames, "Arial", "SansSerif")
