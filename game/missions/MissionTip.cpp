/*
 * Scrolls a text across the view in timed showings. Start fits the bar and both ends of a run to
 * the view, then leaves the ticker hidden. Update moves the text while it shows and otherwise
 * waits, switching state through showTip and hideTip, which reset the counters it reads.
 */
#include "game/missions/MissionTip.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/common/TextSize.h"

#include <algorithm>

namespace game {

ROTOR_REFLECT(MissionTip) {
    ROTOR_FIELD(cam, "orthographic camera that shows the ticker");
    ROTOR_FIELD(text, "the moving text");
    ROTOR_FIELD(tipBar, "the bar behind the text");
    ROTOR_FIELD(speed, "share of a run covered per second");
    ROTOR_FIELD(showMessageCount, "runs per showing");
    ROTOR_FIELD(secondsOff, "hidden time between showings, s");
    ROTOR_FIELD(startPos, "local start of a run");
    ROTOR_FIELD(endPos, "local end of a run");
    ROTOR_FIELD(increment, "progress of the current run, 0 to 1");
    ROTOR_FIELD(visible, "the ticker is showing");
    ROTOR_FIELD(timePassed, "time since the ticker was hidden, s");
    ROTOR_FIELD(messageShowedCount, "runs finished in the current showing");
    ROTOR_METHOD(showTip);
    ROTOR_METHOD(hideTip);
}

void MissionTip::Start() {
    if (!cam || !text || !tipBar) {
        return;
    }
    // The orthographic size is half the view's height, so size 5 at 1920x1080 gives 10 * 1.78,
    // about 17.8 units; the max avoids dividing by a zero height.
    const float w = 2 * cam->orthographicSize * static_cast<float>(engine::Screen::width()) /
                    static_cast<float>(std::max(1, engine::Screen::height()));
    tipBar->transform().SetLocalScale({w, 0.5f, 1});
    const engine::Vec3 at = text->transform().localPosition();
    TextSize measure(*text);
    startPos = {w * 0.5f, at.y, at.z};
    endPos = {-w * 0.5f - measure.getTextWidth(text->text), at.y, at.z};
    // Showing sets the text and its start position; hiding right after makes the first showing
    // wait the full secondsOff.
    showTip();
    hideTip();
}

void MissionTip::showTip() {
    if (!text || !tipBar) {
        return;
    }
    text->gameObject().SetActive(true);
    tipBar->SetActive(true);
    text->text = TIP_TEXT;
    text->transform().SetLocalPosition(startPos);
    messageShowedCount = 0;
    increment = 0;
    visible = true;
}

void MissionTip::hideTip() {
    if (text) {
        text->gameObject().SetActive(false);
    }
    if (tipBar) {
        tipBar->SetActive(false);
    }
    visible = false;
    timePassed = 0;
}

void MissionTip::Update() {
    if (!text || !tipBar) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    // This also counts during a showing, but hideTip zeroes it, so the secondsOff test sees hidden
    // time only.
    timePassed += dt;
    if (visible) {
        text->transform().SetLocalPosition(engine::Vec3::Lerp(startPos, endPos, increment));
        increment += speed * dt;
        // At speed 0.1 this comes after about 10 s; the overshoot past 1 is dropped.
        if (increment > 1) {
            ++messageShowedCount;
            text->transform().SetLocalPosition(startPos);
            increment = 0;
        }
        if (messageShowedCount >= showMessageCount) {
            hideTip();
        }
    } else if (timePassed >= secondsOff) {
        showTip();
    }
}

} // namespace game
