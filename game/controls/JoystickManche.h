#pragma once
// The cyclic stick: every physics step it makes the helicopter's three attitude inputs, roll (manualX),
// pitch (manualY) and yaw (manualZ), and writes them into the aircraft adapter. Three sources: the on-screen
// pad, the device tilt (phones and tablets with tilt control chosen) and, on the desktop, the keyboard axes
// "Roll", "Pitch" and "yaw" (keys and gamepad sticks, scaled to gentle rates) with the pad taking over
// whenever no roll or pitch key is held. The pedal buttons give the yaw everywhere except while yaw keys are
// held. With the level assist on (LevelAssist) roll and pitch ask for an attitude instead of a rate.
//
// Roll direction: the flight model's positive roll raises the right side, which is a left bank. Tilting the
// device to the right lowers its right side and the tilt source already sends that as a negative roll, so the
// pad and the keys are negated the same way: the knob or the keys to the right bank the helicopter right.

#include "engine/core/Component.h"
#include "engine/ui/UiLabel.h"
#include "game/controls/JoystickController.h"

namespace game {

class Aircraft;

class JoystickManche : public JoystickController {
    ROTOR_COMPONENT(JoystickManche, JoystickController)
public:
    float manualX = 0; // roll input, degrees per physics step; positive raises the right side (banks left)
    float manualY = 0; // pitch input, degrees per physics step; positive lowers the nose
    float manualZ = 0; // yaw input, degrees per physics step; positive turns the nose right
    static float& rudderButton();           // pedal value the pedal buttons accumulate, unlimited
    engine::Ref<engine::UiLabel> debugguer; // optional label that shows the three inputs
    static bool& usingAccelerometer();      // tilt control chosen (phones and tablets)
    engine::Ref<Aircraft> aircraft;         // the adapter of the current helicopter
    float max = 1;                          // each input is clamped to [-max, max]; the stick's scale
    float min = 0.01f;                      // dead zone of roll and yaw
    float kFilterFactor = 0.4f;             // weight of the new tilt sample
    engine::Vec3 accel;                     // filtered, calibrated tilt, g, as last sent
    engine::Vec3 prev;                      // previous tilt filter outputs (x and y), g

    void FixedUpdate();

    // Nothing: the stick has no set-up.
    void init() override {}
    // Nothing: the stick has no button.
    void clicked() override {}

private:
    // Level assist: roll and pitch inputs that bring the helicopter to the attitude the commands ask for.
    void HoldAttitude();
    void PadSource();
    void TiltSource();
    void KeyboardSource();
    // A key axis by name; 0, with one error line in the stick's life, when the input settings lack it.
    float KeyAxis(const char* axis);

    float rollCommand_ = 0;       // the source's roll, -1 to 1; positive raises the right side
    float pitchCommand_ = 0;      // the source's pitch, -1 to 1; positive lowers the nose
    float rateScale_ = 0;         // degrees per physics step a full command turns without the level assist
    bool keysPlacedKnob_ = false; // the knob shows the keys' last input and must come back when they rest
    bool missingAxisReported_ = false; // a missing key axis has been reported
};

} // namespace game
