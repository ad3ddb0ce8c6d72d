#pragma once
// Measures how wide a text is when a 3D text mesh draws it, from the width of each character, measured once
// and cached. It ignores kerning and assumes one line. The mesh's own text is left as it was. A piece of the
// toolkit's text tools that needs only the engine, kept here under every subsystem so that the mission ticker
// can measure its text.

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace game {

class TextSize {
public:
    std::unordered_map<uint32_t, float> dict;   // width of each character measured so far, world units
    engine::Ref<engine::TextMesh> textMesh;     // the measured text
    engine::Ref<engine::MeshRenderer> renderer; // its renderer, whose bounds give the widths

    // Measures "a" and the space (from "a a") at once.
    explicit TextSize(engine::TextMesh& mesh);

    // The width of s as the mesh draws it, world units (0 without a renderer). Taken by value: s may be the
    // mesh's own text, which measuring overwrites.
    float getTextWidth(std::string s);

private:
    // The drawn width of a text, world units.
    float Measure(const std::string& text);
};

} // namespace game
