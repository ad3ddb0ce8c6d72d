#pragma once
// Image widgets: a sprite from an atlas (UiSprite) or a whole texture (UiTexture), drawn simple, sliced (nine
// patches keeping the sprite's borders unstretched) or filled to a fraction (progress bars, radial timers).

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiWidget.h"

#include <memory>
#include <string>

namespace engine {

enum class UiImageType {
    Simple, // the image stretched over the rectangle
    Sliced, // borders kept at their pixel size, the middle stretched
    Filled  // only fillAmount of the image, cut by fillMethod
};

enum class UiFillMethod {
    Horizontal, // cut across x; fillOrigin 0 fills from the left, 1 from the right
    Vertical,   // cut across y; fillOrigin 0 fills from the bottom, 1 from the top
    Radial360   // a sweep around the centre; fillOrigin 0 starts at the bottom, 1 right, 2 top, 3 left
};

// What an image shows: a texture area and its size.
struct UiImageSource {
    const Texture* texture = nullptr; // null draws plain colour
    Rect uv{0, 0, 1, 1};              // texture area, 0..1
    Vec2 pixelSize;                   // native size of the area, pixels (one pixel per UI unit)
    Vec4 border;                      // left, bottom, right, top pixels kept by sliced drawing
};

class UiImage : public UiWidget {
    ROTOR_COMPONENT(UiImage, UiWidget)
public:
    UiImageType type = UiImageType::Simple;             // how the image covers the rectangle
    UiFillMethod fillMethod = UiFillMethod::Horizontal; // the cut of a Filled image
    float fillAmount = 1;                               // shown fraction of a Filled image, 0..1
    int fillOrigin = 0;                                 // where the fill starts (see UiFillMethod)
    bool fillClockwise = true;                          // direction of a radial sweep
    bool preserveAspect = false; // a Simple or Filled image keeps its aspect ratio inside the rectangle

    // The texture area shown; false when there is nothing to draw.
    virtual bool GetSource(UiImageSource& out) const;
    // Sizes the rectangle to the image's native size (one pixel per UI unit).
    void SetNativeSize();

    // The native size of the image; draws it as its type says.
    bool PreferredSize(UiSystem& system, Vec2& size) const override;
    void Emit(UiDrawContext& ctx) const override;

private:
    void EmitSliced(UiDrawContext& ctx, const UiImageSource& src, const Rect& r) const;
    void EmitFilled(UiDrawContext& ctx, const UiImageSource& src, const Rect& r) const;
};

class UiSprite : public UiImage {
    ROTOR_COMPONENT(UiSprite, UiImage)
public:
    std::shared_ptr<SpriteAtlas> atlas; // where the sprite comes from
    std::string spriteName;             // the sprite shown; empty draws plain colour

    // The sprite shown, or null (no atlas, or no sprite of that name: logged once per name).
    const Sprite* sprite() const;
    // The sprite's area of the atlas image, or plain colour without a sprite name.
    bool GetSource(UiImageSource& out) const override;

private:
    mutable std::string reported_; // last missing sprite reported, so a missing name logs once
};

class UiTexture : public UiImage {
    ROTOR_COMPONENT(UiTexture, UiImage)
public:
    std::shared_ptr<Texture> texture; // the image; null draws plain colour
    Rect uvRect{0, 0, 1, 1};          // texture area shown, 0..1

    // The uv area of the texture, or plain colour without one.
    bool GetSource(UiImageSource& out) const override;
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::UiImageType, "Simple", "Sliced", "Filled")
ROTOR_ENUM_NAMES(engine::UiFillMethod, "Horizontal", "Vertical", "Radial360")
