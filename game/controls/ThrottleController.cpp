#include "game/controls/ThrottleController.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/math/MathUtil.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiRect.h"
#include "game/common/DevicePlatform.h"
#include "game/common/TouchClaims.h"
#include "game/flight/Aircraft.h"

namespace game {

namespace {

// The hints stop once the stored cycle count exceeds this.
constexpr int kHintCycles = 4;
// Pause between looks for the helicopter, s.
constexpr float kLookupPeriod = 0.05f;
// How far the ghost marker slides, world units (the slider's travel in the HUD), and how long it takes, s.
constexpr float kPhantonRise = 1.4f;
constexpr float kPhantonRiseTime = 2;
// Rocks of the tilt icon, and its two angles about the marker's own, degrees.
constexpr int kGyroRocks = 4;
constexpr float kGyroRight = 35;
constexpr float kGyroLeft = -15;
constexpr float kGyroSwing = 0.5f; // s per swing

// The digit keys in order, "0" meaning full throttle.
constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// A game controller's collective: the right stick up and the right trigger raise it, the stick down and the
// left trigger lower it, at this much per second at full deflection.
constexpr float kControllerCollectivePerSecond = 0.5f;
constexpr const char* kCollectiveAxes[] = {"Collective", "Collective Up", "Collective Down"};

// An axis of the input settings, 0 when they lack it.
float OptionalAxis(const char* name) {
    return engine::World::Current().input().HasAxis(name) ? engine::Input::GetAxis(name) : 0;
}

} // namespace

ROTOR_REFLECT(ThrottleController) {
    ROTOR_FIELD(throttle, "collective sent this step, 0 to 1");
    ROTOR_FIELD(input0To1, "the slider's last value or a digit key's, 0 to 1");
    ROTOR_FIELD(colorBar, "the slider's colour bar");
    ROTOR_FIELD(areaOneEngine, "the object carrying the slider");
    ROTOR_FIELD(slider, "the slider, once the helicopter exists");
    ROTOR_FIELD(SliderPhanton, "ghost marker of the slider hint");
    ROTOR_FIELD(GyroIcon, "tilt icon of the second hint");
    ROTOR_FIELD(touchThtottle, "the player has moved the slider");
    ROTOR_FIELD(onlyonetime, "the tilt-icon hint has run");
    ROTOR_FIELD(timeCount, "rocks shown by the tilt icon");
    ROTOR_FIELD(cont, "working copy of the stored hint counter");
    ROTOR_FIELD(aircraft, "the helicopter's adapter");
    ROTOR_METHOD(getPlane);
    ROTOR_METHOD(onValueChange);
}

bool ThrottleController::HeldDigitThrottle(float& value) {
    bool held = false;
    for (int digit = 0; digit < 10; ++digit) {
        if (engine::Input::GetKey(kDigits[digit])) {
            value = digit == 0 ? 1.0f : static_cast<float>(digit) / 10;
            held = true;
        }
    }
    return held;
}

bool ThrottleController::ControllerThrottle(float& value) const {
    const float push = OptionalAxis(kCollectiveAxes[0]) + OptionalAxis(kCollectiveAxes[1]) -
                       OptionalAxis(kCollectiveAxes[2]);
    if (push == 0) {
        return false;
    }
    value = engine::Clamp(input0To1 + push * kControllerCollectivePerSecond * engine::Time::fixedDeltaTime(),
                          0, 1);
    return true;
}

void ThrottleController::Start() {
    if (engine::Settings::GetInt(TUTORIAL) > kHintCycles) {
        if (SliderPhanton) {
            SliderPhanton->SetActive(false);
        }
    } else {
        StartCoroutine(startTuto1());
    }
    InvokeRepeating("getPlane", kLookupPeriod, kLookupPeriod);
}

void ThrottleController::getPlane() {
    aircraft = world().FindObjectOfType<Aircraft>();
    if (!aircraft) {
        return;
    }
    CancelInvoke("getPlane");
    slider = areaOneEngine ? areaOneEngine->GetComponent<engine::UiSlider>() : nullptr;
    // A slider moved before the helicopter was found is not lost.
    if (slider) {
        input0To1 = slider->value();
    }
}

void ThrottleController::FixedUpdate() {
    throttle = input0To1;
    if (!aircraft) {
        return;
    }
    if (float a = 0; !DevicePlatform::IsMobile() && (HeldDigitThrottle(a) || ControllerThrottle(a))) {
        throttle = input0To1 = a;
        if (slider) {
            settingFromKeys_ = true;
            slider->SetValue(a);
            settingFromKeys_ = false;
        }
    }
    aircraft->setThrottle(throttle);
}

void ThrottleController::onValueChange() {
    if (slider) {
        touchThtottle = true;
        if (SliderPhanton) {
            SliderPhanton->SetActive(false);
        }
        float value = slider->value();
        input0To1 = value;
        if (colorBar) {
            colorBar->color.a = engine::Lerp(0.35f, 0.75f, value);
        }
    }
    // The finger moving the slider is busy: the cameras must not turn with it. A key moves it with no finger.
    if (!settingFromKeys_ && areaOneEngine) {
        if (const auto* area = areaOneEngine->GetComponent<engine::UiRect>()) {
            TouchClaims::ClaimTouchesIn(*area);
        }
    }
}

engine::Routine ThrottleController::startTuto1() {
    for (;;) {
        if (SliderPhanton && SliderPhanton->activeSelf()) {
            cont = engine::Settings::GetInt(TUTORIAL) + 1;
            engine::Settings::SetInt(TUTORIAL, cont);
            co_await engine::WaitForSeconds{0.5f};
            engine::Vec3 up = SliderPhanton->transform().position() + engine::Vec3{0, kPhantonRise, 0};
            engine::Tween::MoveTo(
                *SliderPhanton, up,
                {.duration = kPhantonRiseTime, .ease = engine::Ease::Linear, .axes = engine::kTweenY});
            co_await engine::WaitForSeconds{2.5f};
            SliderPhanton->transform().SetPosition(SliderPhanton->transform().position() -
                                                   engine::Vec3{0, kPhantonRise, 0});
        } else if (!touchThtottle) {
            // No marker to show before the slider was touched: there is no hint to give, and going round
            // without a wait would never yield.
            co_return;
        }
        if (touchThtottle) {
            StartCoroutine(startTuto2());
            co_return;
        }
    }
}

engine::Routine ThrottleController::startTuto2() {
    while (!onlyonetime) {
        if (!GyroIcon) {
            co_return;
        }
        GyroIcon->SetActive(true);
        float q = SliderPhanton ? SliderPhanton->transform().rotation().z : 0;
        engine::TweenOptions swing{
            .duration = kGyroSwing, .ease = engine::Ease::Spring, .local = true, .axes = engine::kTweenZ};
        engine::Tween::RotateTo(*GyroIcon, {0, 0, q + kGyroRight}, swing);
        co_await engine::WaitForSeconds{kGyroSwing};
        engine::Tween::RotateTo(*GyroIcon, {0, 0, q + kGyroLeft}, swing);
        co_await engine::WaitForSeconds{kGyroSwing};
        ++timeCount;
        if (timeCount >= kGyroRocks) {
            onlyonetime = true;
            GyroIcon->SetActive(false);
        }
    }
}

} // namespace game
