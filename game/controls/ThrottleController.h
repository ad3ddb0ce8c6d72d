#pragma once
// The collective: a vertical slider of the HUD whose value (0 at the bottom, 1 at the top) goes to the
// helicopter every physics step, with its colour bar tinted by the value; on the desktop the digit keys set
// it ("1" to "9" tenths, "0" full). It also runs the first-flight hints: a ghost marker sliding up the slider
// until the player first moves it, then a tilt icon that rocks four times. A stored counter of hint cycles
// ("TUTORIAL") stops the hints for good once it exceeds 4.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"

namespace game {

class Aircraft;

class ThrottleController : public engine::Behaviour {
    ROTOR_COMPONENT(ThrottleController, engine::Behaviour)
public:
    float throttle = 0;                        // collective sent to the helicopter this step, 0 to 1
    float input0To1 = 0;                       // the slider's last value, or the value of a digit key, 0 to 1
    engine::Ref<engine::UiSprite> colorBar;    // the slider's colour bar; opacity 0.35 to 0.75 with the value
    engine::Ref<engine::Object> areaOneEngine; // the object carrying the slider widget
    engine::Ref<engine::UiSlider> slider; // the slider, found on areaOneEngine once the helicopter exists
    engine::Ref<engine::Object> SliderPhanton; // ghost marker of the slider hint
    engine::Ref<engine::Object> GyroIcon;      // tilt icon of the second hint, inactive at first
    bool touchThtottle = false;                // the player has moved the slider
    bool onlyonetime = false;                  // the tilt-icon hint has run
    int timeCount = 0;                         // rocks shown by the tilt icon
    int cont = 0;                              // working copy of the stored hint counter
    engine::Ref<Aircraft> aircraft;            // the helicopter's adapter

    static constexpr const char* TUTORIAL = "TUTORIAL"; // stored key: slider-hint cycles started so far

    // Looks for the helicopter's adapter every 0.05 s until found, then takes the slider.
    void getPlane();
    // The slider's value-change notification.
    void onValueChange();
    // The slider hint: the ghost marker slides up once every 3 s until the slider is touched.
    engine::Routine startTuto1();
    // The tilt-icon hint: four rocks of one second.
    engine::Routine startTuto2();

    // The throttle of the digit keys held now, 0 to 1 ("1" to "9" tenths, "0" full; the last held in that
    // order wins); false when none is held.
    static bool HeldDigitThrottle(float& value);
    // The throttle a game controller moves to this step (right stick, triggers), 0 to 1; false while it is
    // left alone.
    bool ControllerThrottle(float& value) const;

    void Start();
    void FixedUpdate();

private:
    bool settingFromKeys_ = false; // the keys or a controller move the slider: no finger is on it
};

} // namespace game
