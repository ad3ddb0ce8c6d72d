/*
 * Chooses how many pixels one UI unit covers on a given screen, and keeps the root listed with the
 * UI system while it is enabled.
 */
#include "engine/ui/UiRoot.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

ROTOR_REFLECT(UiRoot) {
    ROTOR_FIELD(scaleMode, "how UI units become pixels: ConstantPixelSize or ScaleWithScreenSize");
    ROTOR_FIELD(referenceResolution, "screen size the layout was made for, pixels");
    ROTOR_FIELD(match, "0 keeps the reference width, 1 the reference height, between blends them");
    ROTOR_FIELD(scaleFactor, "pixels per UI unit with ConstantPixelSize");
    ROTOR_FIELD(sortOrder, "roots and screen images with higher values draw on top");
}

float UiRoot::ScaleFor(Vec2 screenSize) const {
    if (scaleMode == UiScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1.0f;
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) {
        return 1.0f;
    }
    // Blending in log space keeps a 2x wider and 2x taller screen symmetric around the reference.
    float w = std::log2(screenSize.x / referenceResolution.x);
    // On a 2560x720 screen with a 1280x720 reference, w is 1 and h is 0: match 1 gives scale 1,
    // match 0 gives 2 and match 0.5 gives about 1.41.
    float h = std::log2(screenSize.y / referenceResolution.y);
    float scale = std::exp2(w + (h - w) * Clamp01(match));
    // The layout divides the screen size by this result, so zero, infinity and NaN are replaced by
    // 1.
    return scale > 0 && std::isfinite(scale) ? scale : 1.0f;
}

void UiRoot::OnEnable() {
    world().GetSystem<UiSystem>().AddRoot(*this);
}

void UiRoot::OnDisable() {
    if (auto* ui = world().FindSystem<UiSystem>()) {
        ui->RemoveRoot(*this);
    }
}

} // namespace engine
