#include "game/cameras/DragLook.h"

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/common/TouchClaims.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Parts of the screen where drags may begin.
constexpr float kValidWidth = 0.85f;
constexpr float kValidHeight = 0.8f;
// Frames a drag runs before the trailing point starts to follow.
constexpr int kTrailDelay = 10;
// The orbit rig's trailing fraction per frame: this fraction of the screen width, over 30.
constexpr float kOrbitTrail = 0.0025f / 30;
// The other rigs trail by the capped distance in pixels over this.
constexpr float kTrailDivisor = 80;
// The look-around turn: pixels of offset per degree at the full capped distance.
constexpr float kTurnDivisor = 50;
// Drag offsets are measured in pixels of a screen this wide (the HUD's reference width), so that a drag
// across the same share of any screen turns the view as fast.
constexpr float kReferenceWidth = 480;
// Pitch limits of the look-around rigs, local Euler x in degrees: 50 down, 70 up (290 = -70).
constexpr float kPitchDown = 50;
constexpr float kPitchUp = 290;
// Heading limits, local Euler y in degrees: 115 to the right, 130 to the left (230 = -130).
constexpr float kHeadingRight = 115;
constexpr float kHeadingLeft = 230;
// Centring: fraction of the way per second, and how close each part must come.
constexpr float kCentringRate = 5;
constexpr float kCentred = 0.005f;

// One limited Euler angle: inside (low, 180) becomes low, inside (180, high) becomes high.
float Limit(float angle, float low, float high) {
    if (angle > low && angle < 180) {
        return low;
    }
    if (angle > 180 && angle < high) {
        return high;
    }
    return angle;
}

// A touch that began or moved presses, one that ended or was cancelled releases, a stationary one changes
// nothing; the left mouse button held presses too.
bool Pressed() {
    bool pressed = false;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        switch (engine::Input::GetTouch(i).phase) {
        case engine::TouchPhase::Began:
        case engine::TouchPhase::Moved:
            pressed = true;
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            pressed = false;
            break;
        case engine::TouchPhase::Stationary:
            break;
        }
    }
    return pressed || engine::Input::GetMouseButton(0);
}

} // namespace

bool IsValideArea(const engine::Vec3& point) {
    return point.x < kValidWidth * static_cast<float>(engine::Screen::width()) &&
           point.y < kValidHeight * static_cast<float>(engine::Screen::height());
}

engine::Vec3 DragPointer() {
    engine::Vec2 p = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                     : engine::Input::mousePosition();
    return {p.x, p.y, 0};
}

DragLookResult ReadDragLook(const DragLookStyle& style, DragLookState state) {
    DragLookResult result;
    if (!Pressed() || TouchClaims::AnyClaimed()) {
        state.FirstClick = true;
        return result;
    }
    engine::Vec3 p = DragPointer();
    if (state.FirstClick) {
        if (style.validAreaOnly && !IsValideArea(p)) {
            result.step = DragLookStep::OutsideArea;
            return result;
        }
        state.MouseStart = p;
        if (style.followerToStart) {
            state.invisibleFollower = p;
        }
        state.ctdLook = 0;
        state.FirstClick = false;
    }
    ++state.ctdLook;
    float width = static_cast<float>(engine::Screen::width());
    result.cap = style.cap * width;
    result.m = std::min(engine::Vec3::Distance(state.invisibleFollower, p), result.cap);
    if (state.ctdLook > kTrailDelay) {
        float f = style.trailWithDistance ? result.m / kTrailDivisor : kOrbitTrail * width;
        state.invisibleFollower = engine::Vec3::LerpUnclamped(state.invisibleFollower, p, std::min(f, 1.0f));
    }
    if (result.m > style.deadZone * width) {
        result.step = DragLookStep::Turning;
        result.offset = (p - state.MouseStart) * (kReferenceWidth / width);
    } else {
        result.step = DragLookStep::Resting;
        state.MouseStart = p;
        state.invisibleFollower = p;
    }
    return result;
}

void LookTurn(const DragLookResult& drag, float& CameraAngleX, float& CameraAngleY) {
    if (drag.step != DragLookStep::Turning) {
        CameraAngleX = 0;
        CameraAngleY = 0;
        return;
    }
    CameraAngleX = drag.m * (drag.offset.x / kTurnDivisor) / drag.cap;
    CameraAngleY = drag.m * (-drag.offset.y / kTurnDivisor) / drag.cap;
}

engine::Vec3 LimitLookAround(engine::Vec3 v) {
    return {Limit(v.x, kPitchDown, kPitchUp), Limit(v.y, kHeadingRight, kHeadingLeft), v.z};
}

bool CentreLookAround(engine::Quat& orientation, const engine::Quat& rest) {
    orientation = engine::Quat::Slerp(orientation, rest, kCentringRate * engine::Time::deltaTime());
    return std::fabs(orientation.x - rest.x) <= kCentred && std::fabs(orientation.y - rest.y) <= kCentred &&
           std::fabs(orientation.z - rest.z) <= kCentred;
}

} // namespace game
