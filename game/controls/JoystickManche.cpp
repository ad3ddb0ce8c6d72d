#include "game/controls/JoystickManche.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/common/DevicePlatform.h"
#include "game/common/WorldShared.h"
#include "game/controls/CalibrationManager.h"
#include "game/controls/LevelAssist.h"
#include "game/flight/Aircraft.h"
#include "game/flight/AircraftInfo.h"

#include <charconv>
#include <cmath>
#include <string>

namespace game {

namespace {

// Share of the stick's scale a full pad deflection gives.
constexpr float kPadShare = 0.6f;
// Tilt input per g, per second of physics step (0.8 at the 0.02 s step).
constexpr float kTiltPerSecond = 40;
// Keys and gamepad sticks at full deflection, degrees per physics step: roll and pitch at 20 degrees a
// second, yaw at 40 (a half turn in under 5 s). The key axes grow over their first second of holding, so a
// tap turns a little and a held key more and more.
constexpr float kKeyRate = 0.4f;
constexpr float kKeyYawRate = 0.8f;
// Level assist: the bank a full input asks for, degrees (the nose-down attitude is the aircraft's own cruise
// pitch), how hard the error is corrected (degrees per physics step per degree off) and the fastest
// correction, degrees per physics step.
constexpr float kAssistBank = 20;
constexpr float kAssistGain = 0.04f;
constexpr float kAssistRate = 0.5f;

// An Euler angle in [0, 360) as a signed angle in [-180, 180).
float Signed(float deg) {
    return deg < 180 ? deg : deg - 360;
}

// The input that turns an angle towards its target, gently and never faster than the assist's rate.
float Towards(float target, float angle) {
    return engine::Clamp(kAssistGain * (target - angle), -kAssistRate, kAssistRate);
}

// The shortest decimal text that reads back as the same number ("0" for either zero).
std::string Text(float v) {
    if (v == 0) {
        return "0";
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

} // namespace

GAME_WORLD_SHARED(JoystickManche, float, rudderButton, 0)
GAME_WORLD_SHARED(JoystickManche, bool, usingAccelerometer, true)

ROTOR_REFLECT(JoystickManche) {
    ROTOR_FIELD(manualX, "roll input, degrees per physics step; positive raises the right side");
    ROTOR_FIELD(manualY, "pitch input, degrees per physics step; positive lowers the nose");
    ROTOR_FIELD(manualZ, "yaw input, degrees per physics step; positive turns the nose right");
    ROTOR_STATIC_FIELD(rudderButton, "pedal value accumulated by the pedal buttons");
    ROTOR_FIELD(debugguer, "optional label that shows the three inputs");
    ROTOR_STATIC_FIELD(usingAccelerometer, "tilt control chosen (phones and tablets)");
    ROTOR_FIELD(aircraft, "the adapter of the current helicopter");
    ROTOR_FIELD(max, "clamp of each input and the stick's scale");
    ROTOR_FIELD(min, "dead zone of roll and yaw");
    ROTOR_FIELD(kFilterFactor, "weight of the new tilt sample");
    ROTOR_FIELD(accel, "filtered, calibrated tilt as last sent, g");
    ROTOR_FIELD(prev, "previous tilt filter outputs, g");
}

void JoystickManche::FixedUpdate() {
    if (!aircraft) {
        aircraft = world().FindObjectOfType<Aircraft>();
        return;
    }
    if (DevicePlatform::IsMobile()) {
        if (usingAccelerometer()) {
            TiltSource();
        } else {
            PadSource();
            manualZ = rudderButton();
        }
    } else {
        KeyboardSource();
        if (rollCommand_ == 0 && pitchCommand_ == 0) {
            PadSource();
        }
    }
    if (LevelAssist::IsOn(LevelAssist::InUse())) {
        HoldAttitude();
    } else {
        manualX = rollCommand_ * rateScale_;
        manualY = pitchCommand_ * rateScale_;
    }
    manualX = engine::Clamp(manualX, -max, max);
    manualY = engine::Clamp(manualY, -max, max);
    manualZ = engine::Clamp(manualZ, -max, max);
    if (std::fabs(manualX) < min) {
        manualX = 0;
    }
    if (std::fabs(manualZ) < min) {
        manualZ = 0;
    }
    if (debugguer) {
        debugguer->text =
            " manualX: " + Text(manualX) + " manualY: " + Text(manualY) + " manualZ: " + Text(manualZ);
    }
    aircraft->inputAileron = manualX;
    aircraft->inputNose = manualY;
    aircraft->inputRudder = manualZ;
}

void JoystickManche::HoldAttitude() {
    const AircraftInfo* info = aircraft->GetComponent<AircraftInfo>();
    const float cruisePitch = info ? info->cruisePitch : AircraftInfo::kDefaultCruisePitch;
    engine::Vec3 e = aircraft->transform().localEulerAngles();
    manualX = Towards(rollCommand_ * kAssistBank, Signed(e.z));
    manualY = Towards(pitchCommand_ * cruisePitch, Signed(e.x));
}

void JoystickManche::PadSource() {
    engine::Vec3 n = getInputTouchNormalized();
    rollCommand_ = -n.x;
    pitchCommand_ = n.y;
    rateScale_ = max * kPadShare;
}

void JoystickManche::TiltSource() {
    engine::Vec3 a = engine::Input::acceleration();
    float k = kFilterFactor;
    float x = a.x * k + (1 - k) * prev.x;
    accel.x = prev.x = x;
    float y = a.y * k + (1 - k) * prev.y;
    prev.y = y;
    float c = CalibrationManager::calibrationValue();
    y -= c;
    // A neutral of 1 (the device upright) leaves no travel on its side to stretch, and none is read there.
    if (((y > 0 && c > 0) || (y < 0 && c < 0)) && std::fabs(c) < 1) {
        y /= 1 - std::fabs(c);
    }
    accel.y = y;
    accel.z = 0;
    if (accel.SqrLength() > 1) {
        accel = accel.Normalized();
    }
    rollCommand_ = -accel.x;
    pitchCommand_ = accel.y;
    rateScale_ = engine::Time::fixedDeltaTime() * kTiltPerSecond;
    accel = accel * rateScale_;
    manualZ = rudderButton();
}

float JoystickManche::KeyAxis(const char* axis) {
    if (engine::Input::HasAxis(axis)) {
        return engine::Input::GetAxis(axis);
    }
    if (!missingAxisReported_) {
        missingAxisReported_ = true;
        engine::Log::Error(std::string("JoystickManche: the input axis \"") + axis +
                           "\" is not set up (assets/Settings/InputAxes.json); the keys do not steer");
    }
    return 0;
}

void JoystickManche::KeyboardSource() {
    float roll = KeyAxis("Roll");
    float pitch = KeyAxis("Pitch");
    float yaw = KeyAxis("yaw");
    rollCommand_ = -roll;
    pitchCommand_ = pitch;
    rateScale_ = kKeyRate;
    manualZ = yaw != 0 ? yaw * kKeyYawRate : rudderButton();
    if (roll != 0 || pitch != 0 || yaw != 0) {
        setPositionZeroAUm((roll + 1) * 0.5f, (pitch + 1) * 0.5f);
        keysPlacedKnob_ = true;
    } else if (keysPlacedKnob_) {
        // The keys have come back to rest: so does the knob they moved, or the pad would read their last
        // small value for ever.
        setPositionZeroAUm(0.5f, 0.5f);
        keysPlacedKnob_ = false;
    }
}

} // namespace game
