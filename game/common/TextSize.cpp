/*
 * Measures by writing text into the mesh and reading the renderer's bounds, so both callers of
 * Measure save the mesh's text first and put it back afterwards. Widths are cached per code point,
 * and a string's width is their sum.
 */
#include "game/common/TextSize.h"

#include "engine/render/Font.h"

namespace game {

TextSize::TextSize(engine::TextMesh& mesh)
    : textMesh(&mesh), renderer(mesh.GetComponent<engine::MeshRenderer>()) {
    const std::string saved = mesh.text;
    const float a = Measure("a");
    const float aa = Measure("a a");
    // If "a" is 2 wide and "a a" is 5, the space is 1.
    dict[' '] = aa - 2 * a;
    dict['a'] = a;
    mesh.text = saved;
}

float TextSize::Measure(const std::string& text) {
    if (!textMesh || !renderer) {
        return 0;
    }
    textMesh->text = text;
    return renderer->bounds().size().x;
}

float TextSize::getTextWidth(std::string s) {
    if (!textMesh) {
        return 0;
    }
    const std::string saved = textMesh->text;
    float total = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const uint32_t c = engine::NextCodepoint(s, i);
        auto it = dict.find(c);
        if (it == dict.end()) {
            it = dict.emplace(c, Measure(s.substr(start, i - start))).first;
        }
        total += it->second;
    }
    textMesh->text = saved;
    return total;
}

} // namespace game
