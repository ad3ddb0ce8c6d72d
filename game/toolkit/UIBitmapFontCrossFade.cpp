/*
 * Moves a group's alpha in a straight line from its present value to a target. CrossFadeAlpha
 * stores the fade in the fields and starts ProcessFade, which reads those fields again every
 * frame, so only one fade can run at a time.
 */
#include "game/toolkit/UIBitmapFontCrossFade.h"

#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"

namespace game {

ROTOR_REFLECT(UIBitmapFontCrossFade) {
    ROTOR_FIELD(canvasGroup, "the group being faded");
    ROTOR_FIELD(endAlpha, "opacity at the end");
    ROTOR_FIELD(startAlpha, "opacity at the start");
    ROTOR_FIELD(step, "seconds per frame in scaled mode");
    ROTOR_FIELD(ignoreTimeScale, "counts unscaled time");
    ROTOR_FIELD(duration, "length of the fade, s");
}

void UIBitmapFontCrossFade::CrossFadeAlpha(engine::UiGroup* group, float alpha, float time, bool unscaled) {
    canvasGroup = group;
    duration = time;
    endAlpha = alpha;
    ignoreTimeScale = unscaled;
    step = engine::Time::deltaTime();
    // Starting from the present opacity lets a replacing fade go on from where the last one stood,
    // without a jump.
    startAlpha = group ? group->alpha : 0;
    if (running_) {
        StopCoroutine(running_);
    }
    running_ = StartCoroutine(ProcessFade());
}

engine::Routine UIBitmapFontCrossFade::ProcessFade() {
    float count = 0;
    while (count <= duration) {
        if (canvasGroup) {
            // A fade of no length lands on its end at once.
            const float share = duration > 0 ? engine::Clamp01(count / duration) : 1;
            canvasGroup->alpha = startAlpha + (endAlpha - startAlpha) * share;
        }
        if (ignoreTimeScale) {
            count += engine::Time::unscaledDeltaTime();
            co_await engine::WaitForNextFrame{};
        } else {
            count += step;
            co_await engine::WaitForEndOfFrame{};
        }
    }
    // The count usually steps past the duration without hitting it, so the exact end value is
    // written here.
    if (canvasGroup) {
        canvasGroup->alpha = endAlpha;
    }
    co_await engine::WaitForNextFrame{};
}

} // namespace game
