/*
 * Places a texture on the screen without a UI tree. The image is registered with the UI system
 * from OnEnable to OnDisable, and both its quad and its hit test use GetScreenRect, so the two
 * agree.
 */
#include "engine/ui/ScreenImage.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ROTOR_REFLECT(ScreenImage) {
    ROTOR_FIELD(texture, "the image (a resource path in data files); none draws plain colour");
    ROTOR_FIELD(color, "tint and opacity");
    ROTOR_FIELD(pixelInset, "drawn rectangle relative to the viewport position, pixels");
    ROTOR_FIELD(sortOrder, "draw order among UI roots and screen images, higher on top");
}

Rect ScreenImage::GetScreenRect() const {
    Vec3 p = transform().position();
    // On a screen 1920 wide, position x 0.5 and inset x -100 put the left edge at 960 - 100 = 860.
    return {p.x * static_cast<float>(Screen::width()) + pixelInset.x,
            p.y * static_cast<float>(Screen::height()) + pixelInset.y, pixelInset.width, pixelInset.height};
}

bool ScreenImage::HitTest(Vec2 screenPoint) const {
    return GetScreenRect().Contains(screenPoint);
}

void ScreenImage::Emit(std::vector<UiQuad>& out) const {
    out.push_back(UiQuad::FromRect(GetScreenRect(), color, texture.get()));
}

void ScreenImage::OnEnable() {
    world().GetSystem<UiSystem>().AddScreenImage(*this);
}

void ScreenImage::OnDisable() {
    // With no UI system there is nothing to unregister from.
    if (auto* ui = world().FindSystem<UiSystem>()) {
        ui->RemoveScreenImage(*this);
    }
}

} // namespace engine
