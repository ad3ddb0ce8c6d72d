/*
 * Looks up the picture for a character and dresses a pooled or new glyph image with it. The active
 * flag is the pool's only bookkeeping: an inactive child is free, and GetSprite activates the
 * glyph it returns. The caller then moves the glyph under its own row, and gives it back by
 * deactivating it and making it a child again.
 */
#include "game/toolkit/UIBitmapFontController.h"

#include "engine/core/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace game {

ROTOR_REFLECT(UIBitmapFontController) {
    ROTOR_FIELD(fonts, "the font sets, by slot");
}

// Takes the first free child and leaves it inactive; it is GetSprite that marks it as used.
// Objects already being destroyed are passed over.
engine::Object* UIBitmapFontController::TakeIdle() {
    for (engine::Transform* child : transform().children()) {
        engine::Object& glyph = child->gameObject();
        if (!glyph.activeSelf() && !glyph.destroying()) {
            return &glyph;
        }
    }
    return nullptr;
}

int UIBitmapFontController::idleCount() const {
    int n = 0;
    for (const engine::Transform* child : transform().children()) {
        n += child->gameObject().activeSelf() ? 0 : 1;
    }
    return n;
}

engine::Object* UIBitmapFontController::GetSprite(uint32_t character, int fontIndex, engine::Color color) {
    if (fontIndex < 0 || fontIndex >= static_cast<int>(fonts.size())) {
        return nullptr;
    }
    FontType& font = fonts[static_cast<size_t>(fontIndex)];
    // The lookup table is built on the first request for a set and kept for the following ones.
    if (!font.dict) {
        font.CreateDictionary();
    }
    auto it = font.dict->find(character);
    const engine::Sprite* sprite =
        it == font.dict->end() || !font.fontCharacters ? nullptr : font.fontCharacters->Find(it->second);
    // Checked before a glyph is taken, so a character without a picture costs nothing from the
    // pool.
    if (!sprite) {
        return nullptr;
    }
    engine::Object* glyph = TakeIdle();
    if (!glyph) {
        glyph = world().CreateObject("Glyph", &transform());
        glyph->SetActive(false);
    }
    auto* image = glyph->GetComponent<engine::UiSprite>();
    if (!image) {
        image = glyph->AddComponent<engine::UiSprite>();
    }
    image->raycastTarget = false;
    image->preserveAspect = true;
    image->atlas = font.fontCharacters;
    image->spriteName = it->second;
    image->color = color;
    engine::UiRect& rect = engine::UiRect::Of(*glyph);
    const engine::Vec2 size{sprite->rect.width, sprite->rect.height};
    // The sprite's pivot is turned into a fraction of its size: 8 in a width of 32 gives 0.25. A
    // side of zero length takes the middle, which avoids dividing by zero.
    rect.pivot = {size.x > 0 ? sprite->pivot.x / size.x : 0.5f, size.y > 0 ? sprite->pivot.y / size.y : 0.5f};
    image->SetNativeSize();
    glyph->SetActive(true);
    return glyph;
}

std::vector<std::string> UIBitmapFontController::GetFontNames() const {
    std::vector<std::string> names;
    for (const FontType& font : fonts) {
        names.push_back(font.fontName);
    }
    return names;
}

} // namespace game
