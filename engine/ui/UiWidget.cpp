/*
 * Turns a widget's own rectangles into screen quads and works out the colour they are drawn with.
 * Both cross-fade calls go through StartFade, which records the end points and start time and
 * registers the widget with the UI system; StepFade then moves the multiplier along. One set of
 * fade fields serves colour and opacity, so a new fade replaces the running one.
 */
#include "engine/ui/UiWidget.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ROTOR_REFLECT_ABSTRACT(UiWidget) {
    ROTOR_FIELD(color, "tint and opacity");
    ROTOR_FIELD(raycastTarget, "takes pointer hits over its rectangle");
}

void UiDrawContext::AddRect(const Rect& local, const Texture* texture, const Rect& uv) const {
    const Vec2 corners[4] = {
        {local.x, local.y}, {local.x, local.yMax()}, {local.xMax(), local.yMax()}, {local.xMax(), local.y}};
    AddQuad(corners, texture, uv);
}

void UiDrawContext::AddQuad(const Vec2 local[4], const Texture* texture, const Rect& uv) const {
    UiQuad q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = rect.toScreen().Apply(local[i]);
    }
    q.uv = uv;
    q.color = color;
    q.texture = texture;
    q.clipped = rect.clipped();
    q.clip = rect.clip();
    out.push_back(q);
}

UiRect& UiWidget::rect() const {
    if (UiRect* r = rect_.Get()) {
        return *r;
    }
    UiRect& r = UiRect::Of(gameObject());
    rect_ = &r;
    return r;
}

Color UiWidget::drawColor() const {
    Color c = color * stateTint_ * fade_;
    // Group opacity scales alpha alone: 0.5 inside a group at 0.5 draws at 0.25.
    c.a *= rect().groupAlpha();
    return c;
}

void UiWidget::Emit(UiDrawContext&) const {}

bool UiWidget::PreferredSize(UiSystem&, Vec2&) const {
    return false;
}

void UiWidget::Awake() {
    UiRect::Of(gameObject());
}

void UiWidget::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) {
        // Takes the opacity of this moment, so an opacity fade still running stops where it is.
        target.a = fade_.a;
    }
    StartFade(target, duration, ignoreTimeScale);
}

void UiWidget::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = fade_;
    target.a = alpha;
    StartFade(target, duration, ignoreTimeScale);
}

void UiWidget::StartFade(Color target, float duration, bool ignoreTimeScale) {
    // Starting from the current multiplier avoids a jump when another fade is interrupted.
    fadeFrom_ = fade_;
    fadeTo_ = target;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
    const TimeState& t = world().time();
    fadeStart_ = ignoreTimeScale ? t.unscaledTime : t.time;
    if (duration <= 0) {
        fade_ = target;
        return;
    }
    world().GetSystem<UiSystem>().AddFade(*this);
}

bool UiWidget::StepFade(double gameTime, double unscaledTime) {
    double now = fadeUnscaled_ ? unscaledTime : gameTime;
    // Half a second into a two-second fade gives 0.25; from 1 on, the fade reports its end.
    float f = static_cast<float>((now - fadeStart_) / fadeDuration_);
    fade_ = Color::Lerp(fadeFrom_, fadeTo_, f);
    return f < 1;
}

} // namespace engine
