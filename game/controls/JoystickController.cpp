#include "game/controls/JoystickController.h"

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tween.h"
#include "game/controls/JoystickTouchController.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

// Pixels of finger travel per viewport unit of knob travel, on a 320-pixel-high screen.
constexpr float kDragPixelsPerUnit = 500;
// Length of the knob's glide back to the centre, s.
constexpr float kReturnTime = 0.05f;

// A pixel inset laid out for 480 x 320 on a screen of w x h pixels: positions follow each side, sizes the
// height.
engine::Rect ScaleInset(const engine::Rect& r, float w, float h, float factorScale) {
    return {w / JoystickController::SCREEN_REFERENCE_WIDTH * r.x,
            h / JoystickController::SCREEN_REFERENCE_HEIGHT * r.y, r.width * factorScale,
            r.height * factorScale};
}

} // namespace

ROTOR_REFLECT_ABSTRACT(JoystickController) {
    ROTOR_FIELD(joypadArea, "touch area and background");
    ROTOR_FIELD(joypadDirectional, "the knob");
    ROTOR_FIELD(joypadFireButton, "optional button area");
    ROTOR_FIELD(startTouch, "where the controlling touch landed, pixels; (0, 0) for none");
    ROTOR_FIELD(inputTouch, "last displacement (dy, -dx, 0), pixels");
    ROTOR_FIELD(lastMousePosition, "last position processed for the controlling touch, pixels");
    ROTOR_FIELD(factorScale, "screen height / 320");
    ROTOR_FIELD(joypadTouchID, "finger of the controlling touch; -2 after a release");
    ROTOR_FIELD(fireButtonTouchID, "finger that last pressed the button; -3 after its release");
    ROTOR_FIELD(joypadMaxPositionX, "knob travel across, viewport fractions before the aspect factor");
    ROTOR_FIELD(joypadMaxPositionY, "knob travel up and down, viewport fractions before the aspect factor");
    t.template StaticField<&TouchClaims::hitCount>("hitCount",
                                                   "touches claimed by controls since the last release");
    ROTOR_FIELD(onReleaseReturnPosition, "the knob glides back to the centre on release");
    ROTOR_FIELD(enableJoypadMove, "the knob follows the controlling touch");
    ROTOR_FIELD(factorScaleByResolution, "(screen width / height) / 1.5");
    ROTOR_FIELD(joystickTouchController, "the poller made with the pad");
    ROTOR_METHOD(clicked);
    ROTOR_METHOD(fullRelease);
    ROTOR_METHOD(redimesionJoypad);
    ROTOR_METHOD(redimensionFireButton);
}

void JoystickController::Awake() {
    init();
    // A copy of a live pad brings its poller along; a pad never gets two.
    JoystickTouchController* poller = GetComponent<JoystickTouchController>();
    if (poller == nullptr) {
        poller = gameObject().AddComponent<JoystickTouchController>();
    }
    poller->joystickController = this;
    joystickTouchController = poller;
    redimesionJoypad();
    redimensionFireButton();
}

engine::Rect JoystickController::LaidOut(engine::ScreenImage& image) {
    for (const Layout& l : layout_) {
        if (l.image.Get() == &image) {
            return l.inset;
        }
    }
    // First seen: its inset is the one laid out for 480 x 320.
    layout_.push_back({&image, image.pixelInset});
    return image.pixelInset;
}

void JoystickController::redimesionJoypad() {
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    float r = w / h;
    if (!travelFitted_) {
        baseMaxPositionX_ = joypadMaxPositionX;
        baseMaxPositionY_ = joypadMaxPositionY;
        travelFitted_ = true;
    }
    // The travel is fitted to the screen's shape from the travel the pad was made with, so that a pad that
    // rescales again (a swap of images, a new screen size) never shrinks twice.
    const bool reference = r == SCREEN_REFERENCE;
    joypadMaxPositionX = baseMaxPositionX_ * (reference ? 1 : 0.6f);
    joypadMaxPositionY = baseMaxPositionY_ * (reference ? 1 : 0.9f);
    factorScaleByResolution = r / SCREEN_REFERENCE;
    factorScale = h / SCREEN_REFERENCE_HEIGHT;
    fittedWidth_ = engine::Screen::width();
    fittedHeight_ = engine::Screen::height();
    if (!joypadArea) {
        return;
    }
    for (engine::ScreenImage* image : {joypadArea.Get(), joypadDirectional.Get()}) {
        if (image != nullptr) {
            image->pixelInset = ScaleInset(LaidOut(*image), w, h, factorScale);
        }
    }
}

void JoystickController::redimensionFireButton() {
    if (joypadFireButton) {
        joypadFireButton->pixelInset =
            ScaleInset(LaidOut(*joypadFireButton), static_cast<float>(engine::Screen::width()),
                       static_cast<float>(engine::Screen::height()), factorScale);
    }
}

void JoystickController::LateUpdate() {
    if (engine::Screen::width() != fittedWidth_ || engine::Screen::height() != fittedHeight_) {
        redimesionJoypad();
        redimensionFireButton();
        OnRescaled();
    }
}

void JoystickController::onStartTouch(Vec2 position, int touchID) {
    // A pad that is put away (the stick under tilt control) takes no touches.
    if (joypadArea && joypadArea->enabled() && joypadArea->HitTest(position)) {
        joypadTouchID = touchID;
        TouchClaims::Claim(touchID);
        if (startTouch == Vec2{}) {
            startTouch = position;
            if (joypadDirectional) {
                engine::Tween::StopAll(joypadDirectional->gameObject());
            }
        } else {
            startTouch = Vec2{};
        }
    }
    if (joypadFireButton && joypadFireButton->enabled() && joypadFireButton->HitTest(position)) {
        fireButtonTouchID = touchID;
        TouchClaims::Claim(touchID);
        clicked();
    }
}

void JoystickController::onMoveTouch(Vec2 position, int touchID) {
    if (!joypadArea || !enableJoypadMove || touchID != joypadTouchID || position == lastMousePosition ||
        startTouch == Vec2{}) {
        return;
    }
    lastMousePosition = position;
    float dx = position.x - startTouch.x;
    float dy = position.y - startTouch.y;
    inputTouch = {dy, -dx, 0};
    if (!joypadDirectional) {
        return;
    }
    engine::Transform& knob = joypadDirectional->transform();
    float limitX = joypadMaxPositionX * factorScaleByResolution;
    float limitY = joypadMaxPositionY * factorScaleByResolution;
    float unit = kDragPixelsPerUnit * factorScale;
    knob.SetLocalPosition({engine::Clamp(dx / unit, -limitX, limitX),
                           engine::Clamp(dy / unit, -limitY, limitY), knob.localPosition().z});
}

Vec3 JoystickController::getInputTouchNormalized() const {
    if (!joypadDirectional) {
        return {};
    }
    Vec3 p = joypadDirectional->transform().position();
    float limitX = joypadMaxPositionX * factorScaleByResolution * 100;
    float limitY = joypadMaxPositionY * factorScaleByResolution * 100;
    return {p.x * 100 / limitX, p.y * 100 / limitY, p.z * 100 / limitX};
}

void JoystickController::setPositionZeroAUm(float xPercent, float yPercent) {
    if (!joypadDirectional) {
        return;
    }
    engine::Transform& knob = joypadDirectional->transform();
    knob.SetLocalPosition({(2 * joypadMaxPositionX * xPercent - joypadMaxPositionX) * factorScaleByResolution,
                           (2 * joypadMaxPositionY * yPercent - joypadMaxPositionY) * factorScaleByResolution,
                           knob.localPosition().z});
}

void JoystickController::onReleaseTouch(Vec2, int touchID) {
    if (joypadArea && touchID == joypadTouchID) {
        joypadTouchID = -2;
        startTouch = Vec2{};
        inputTouch = Vec3{};
        lastMousePosition = Vec2{};
        if (onReleaseReturnPosition) {
            ReturnKnob();
        }
    }
    if (touchID == fireButtonTouchID) {
        fireButtonTouchID = -3;
    }
    // Only the lifted finger's claim ends: a steering thumb that stays down keeps the cameras still.
    TouchClaims::Release(touchID);
}

void JoystickController::fullRelease() {
    joypadTouchID = -2;
    fireButtonTouchID = -3;
    startTouch = Vec2{};
    inputTouch = Vec3{};
    lastMousePosition = Vec2{};
    if (onReleaseReturnPosition) {
        ReturnKnob();
    }
}

void JoystickController::ReturnKnob() {
    if (!joypadDirectional) {
        return;
    }
    // A phone asks for the glide every frame nothing touches: a centred knob, or one already gliding, is left
    // to itself.
    engine::Object& knob = joypadDirectional->gameObject();
    const Vec3& at = knob.transform().localPosition();
    if ((at.x == 0 && at.y == 0) || engine::Tween::CountRunning(knob) > 0) {
        return;
    }
    engine::Tween::MoveTo(
        knob, Vec3::Zero(),
        {.duration = kReturnTime, .local = true, .axes = engine::kTweenX | engine::kTweenY});
}

} // namespace game
