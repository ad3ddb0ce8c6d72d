/*
 * Indexes a font atlas by character code, so that a sprite name can be found from a number.
 */
#include "game/toolkit/FontType.h"

#include <charconv>

namespace game {

ROTOR_REFLECT_STRUCT(FontType) {
    ROTOR_FIELD(fontName, "display name of the set");
    ROTOR_FIELD(fontCharacters, "sprite atlas, one sprite per character named by its decimal code");
}

void FontType::CreateDictionary() {
    dict.emplace();
    if (!fontCharacters) {
        return;
    }
    for (const auto& [name, sprite] : fontCharacters->sprites()) {
        uint32_t code = 0;
        const char* end = name.data() + name.size();
        auto [ptr, ec] = std::from_chars(name.data(), end, code);
        // The whole name must be digits: "65" is kept, "65b" stops early and "x" does not parse.
        // When two names give one code, such as "65" and "065", emplace keeps the first one met.
        if (ec == std::errc{} && ptr == end && !name.empty()) {
            dict->emplace(code, name);
        }
    }
}

} // namespace game
