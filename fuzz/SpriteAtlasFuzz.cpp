// Sprite atlas files, parsed as the loader parses them (the atlas image is not looked up).

#include "FuzzSupport.h"
#include "engine/ui/SpriteAtlas.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        return true;
    }();
    (void)ready;
    std::vector<std::string> errors;
    if (auto atlas = engine::SpriteAtlas::Parse(std::string(fuzz::Text(data, size)), "Fuzz.atlas.json",
                                                nullptr, errors)) {
        if (const engine::Sprite* s = atlas->Find("a")) {
            atlas->UvOf(*s);
        }
    }
    return 0;
}
