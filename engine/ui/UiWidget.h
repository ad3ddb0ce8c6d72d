#pragma once
// Base of everything a UI tree draws: a colour, whether it takes pointer hits, and the quads it adds to the
// UI pass. A widget draws over its object's UiRect (added when the object has none).

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/UiRect.h"

#include <vector>

namespace engine {

class UiSystem;

// What a widget draws with: its rectangle, its final colour and the list it appends to.
struct UiDrawContext {
    UiSystem& system;         // text measuring and resources
    const UiRect& rect;       // the widget's rectangle, laid out
    Color color;              // the widget's colour with state, fade and group opacity applied
    std::vector<UiQuad>& out; // the UI pass

    // A quad over a rectangle of the widget's own space (UI units) showing the uv area of a texture (null
    // draws plain colour).
    void AddRect(const Rect& local, const Texture* texture, const Rect& uv) const;
    // A convex quad given by four points of the widget's own space, bottom-left, top-left, top-right,
    // bottom-right; the uv area is stretched over them.
    void AddQuad(const Vec2 local[4], const Texture* texture, const Rect& uv) const;
};

class UiWidget : public Behaviour {
    ROTOR_COMPONENT(UiWidget, Behaviour)
public:
    Color color = Color::White(); // tint and opacity
    bool raycastTarget = true;    // takes pointer hits (and so events) over its rectangle

    // The object's rectangle (added when the object has none).
    UiRect& rect() const;
    // The colour drawn: color, times the button state tint, the cross-fade and the groups' opacity.
    Color drawColor() const;
    // Appends the widget's quads (none for the base).
    virtual void Emit(UiDrawContext& ctx) const;
    // The size the content wants (text size, image size), UI units; false when it has no opinion.
    virtual bool PreferredSize(UiSystem& system, Vec2& size) const;

    // Fades a colour multiplier (color itself is left alone) to target over duration seconds, in game time
    // or, with ignoreTimeScale, unscaled time. Without useAlpha the multiplier's opacity stays as it is.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    // Fades the multiplier's opacity alone.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The cross-fade multiplier now.
    Color fadeColor() const { return fade_; }
    // Multiplier a button applies for its state (normal, pressed, disabled).
    void SetStateTint(Color tint) { stateTint_ = tint; }

    // Adds the UiRect when the object has none.
    void Awake();

private:
    friend class UiSystem;
    void StartFade(Color target, float duration, bool ignoreTimeScale);
    // Advances the cross-fade; false once it has ended.
    bool StepFade(double gameTime, double unscaledTime);

    mutable Ref<UiRect> rect_; // found once
    Color stateTint_ = Color::White();
    Color fade_ = Color::White();
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    double fadeStart_ = 0;
    float fadeDuration_ = 0;
    bool fadeUnscaled_ = false;
};

} // namespace engine
