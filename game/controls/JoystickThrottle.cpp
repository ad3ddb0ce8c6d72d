/*
 * Waits for an Aircraft to exist, then gives the pad a new pair of images and parks the knob. init
 * starts the repeating lookup and getPlane cancels it on success, while FixedUpdate tracks the
 * knob height independently of both and lets a held digit key place the knob.
 */
#include "game/controls/JoystickThrottle.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/common/Event.h"
#include "game/common/HudEvents.h"
#include "game/controls/ThrottleController.h"
#include "game/flight/Aircraft.h"

namespace game {

namespace {

// Pause between looks for the helicopter, s.
constexpr float kLookupPeriod = 0.05f;

void Show(const engine::Ref<engine::ScreenImage>& image, bool on) {
    if (image) {
        image->gameObject().SetActive(on);
    }
}

} // namespace

ROTOR_REFLECT(JoystickThrottle) {
    ROTOR_FIELD(oldThrottle, "last knob height seen, 0 to 1");
    ROTOR_FIELD(areaOneEngine, "gauge area that replaces the pad's own");
    ROTOR_FIELD(directionalOneEngine, "gauge knob that replaces the pad's own");
    ROTOR_METHOD(getPlane);
}

void JoystickThrottle::init() {
    InvokeRepeating("getPlane", kLookupPeriod, kLookupPeriod);
}

void JoystickThrottle::getPlane() {
    if (world().FindObjectOfType<Aircraft>() == nullptr) {
        return;
    }
    CancelInvoke("getPlane");
    // All four images are hidden before the gauge pair is shown, so the pair ends up visible even
    // if the pad already uses one of them.
    for (const engine::Ref<engine::ScreenImage>& image :
         {areaOneEngine, directionalOneEngine, joypadArea, joypadDirectional}) {
        Show(image, false);
    }
    joypadArea = areaOneEngine;
    joypadDirectional = directionalOneEngine;
    Show(joypadArea, true);
    Show(joypadDirectional, true);
    redimesionJoypad();
    setPositionZeroAUm(0, 0);
}

void JoystickThrottle::clicked() {
    Event<CameraStepRequested>::Raise(world(), {});
}

void JoystickThrottle::FixedUpdate() {
    // The knob's y of -1 to 1 becomes 0 to 1: -1 gives 0, 0 gives 0.5.
    float t = (getInputTouchNormalized().y + 1) * 0.5f;
    // A step that sees a new height only records it; a held digit waits for a step with the height
    // unchanged.
    if (t != oldThrottle) {
        oldThrottle = t;
        return;
    }
    if (float p = 0; ThrottleController::HeldDigitThrottle(p)) {
        setPositionZeroAUm(0, p);
    }
}

} // namespace game
