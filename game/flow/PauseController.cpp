/*
 * Freezes and resumes a flight and handles the control choices of the pause menu. EnablePause
 * opens the menu, or closes it through resumeGame when it is already open; setPause stops or
 * restarts sound and time. Choosing tilt control sets pendingCalibration, which makes resumeGame
 * keep the game frozen until recalibrate is called. The choice of control is shared through
 * JoystickManche and written to the settings, from which Start restores it. During a show flight
 * the keys and EnablePause do nothing.
 */
#include "game/flow/PauseController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "game/common/DevicePlatform.h"
#include "game/common/WorldShared.h"
#include "game/controls/JoystickManche.h"
#include "game/controls/LevelAssist.h"
#include "game/missions/MissionCreator.h"
#include "game/missions/SetaPointToMission.h"

namespace game {

GAME_WORLD_SHARED(PauseController, engine::Ref<PauseController>, instance, {})
GAME_WORLD_SHARED(PauseController, bool, isPaused, false)

namespace {

void SetActive(const engine::Ref<engine::Object>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

} // namespace

ROTOR_REFLECT(PauseController) {
    ROTOR_STATIC_FIELD(isPaused, "the game is frozen");
    ROTOR_FIELD(pauseMenu, "the pause menu panel");
    ROTOR_FIELD(labelAccelerometer, "lit while tilt control is chosen");
    ROTOR_FIELD(labelVirtualJoystick, "lit while the on-screen stick is chosen");
    ROTOR_FIELD(buttonCalibrateAccelerometerAndResume, "shown while a calibration is pending");
    ROTOR_FIELD(minimap, "hidden while paused");
    ROTOR_FIELD(mancheBkg, "background of the on-screen stick");
    ROTOR_FIELD(mancheLever, "knob of the on-screen stick");
    ROTOR_FIELD(controlChoice, "the control switch, phones only");
    ROTOR_FIELD(labelLevelAssist, "lit while the level assist is on");
    ROTOR_FIELD(levelAssistState, "ON or OFF for the steering in use");
    ROTOR_FIELD(pendingCalibration, "tilt chosen and not yet confirmed");
    ROTOR_FIELD(seta, "the HUD's target arrow");
    ROTOR_METHOD(setPause);
    ROTOR_METHOD(EnablePause);
    ROTOR_METHOD(PauseGame);
    ROTOR_METHOD(resumeGame);
    ROTOR_METHOD(changeControl);
    ROTOR_METHOD(changeLevelAssist);
    ROTOR_METHOD(recalibrate);
    ROTOR_METHOD(ShowCalibrationPanel);
    ROTOR_METHOD(backToMenu);
}

void PauseController::Awake() {
    instance() = this;
}

void PauseController::Start() {
    const bool tilt =
        engine::Settings::GetInt(CONTROLLER_TYPE, 0) == static_cast<int>(ControlType::accelerometer);
    JoystickManche::usingAccelerometer() = tilt;
    ShowStick(StickInUse());
    ShowChoice();
    SetActive(controlChoice, DevicePlatform::IsMobile());
    // Kept from here on, so resumeGame can reactivate the arrow after EnablePause has switched it
    // off.
    seta = world().FindObjectOfType<SetaPointToMission>();
}

void PauseController::Update() {
    if (ShowFlightRunning()) {
        return;
    }
    // This key freezes the game without opening the menu, so the minimap, stick and arrow stay as
    // they are.
    if (engine::Input::GetKeyDown(FREEZE_KEY)) {
        setPause(!isPaused());
    }
    // The menu key is ignored on phones, while the start button works on every platform.
    if ((!DevicePlatform::IsMobile() && engine::Input::GetKeyDown(MENU_KEY)) ||
        engine::Input::GetKeyDown(START_BUTTON)) {
        EnablePause();
    }
}

// Off phones the stick counts as in use even when tilt is chosen.
bool PauseController::StickInUse() {
    return !JoystickManche::usingAccelerometer() || !DevicePlatform::IsMobile();
}

void PauseController::ShowStick(bool show) {
    if (mancheBkg) {
        mancheBkg->SetEnabled(show);
    }
    if (mancheLever) {
        mancheLever->SetEnabled(show);
    }
}

void PauseController::ShowChoice() {
    const bool tilt = JoystickManche::usingAccelerometer();
    if (labelAccelerometer) {
        labelAccelerometer->SetEnabled(tilt);
    }
    if (labelVirtualJoystick) {
        labelVirtualJoystick->SetEnabled(!tilt);
    }
    // The assist is looked up for the scheme in use, so changeControl redraws its labels too.
    const bool assist = LevelAssist::IsOn(LevelAssist::InUse());
    if (labelLevelAssist) {
        labelLevelAssist->SetEnabled(assist);
    }
    if (levelAssistState) {
        levelAssistState->text = assist ? "ON" : "OFF";
    }
}

void PauseController::setPause(bool pause) {
    isPaused() = pause;
    engine::AudioListener::pause = pause;
    // Resuming sets the scale to 1, not to whatever it was before the pause.
    engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void PauseController::EnablePause() {
    PauseController* self = instance().Get();
    if (!self || self->ShowFlightRunning()) {
        return;
    }
    if (self->pauseMenu && self->pauseMenu->activeSelf()) {
        self->resumeGame();
        return;
    }
    SetActive(self->pauseMenu, true);
    setPause(true);
    SetActive(self->minimap, false);
    self->ShowStick(false);
    if (self->seta) {
        self->seta->gameObject().SetActive(false);
    }
}

void PauseController::PauseGame() {
    EnablePause();
}

void PauseController::resumeGame() {
    SetActive(pauseMenu, false);
    SetActive(minimap, true);
    // With tilt on a phone the stick stays hidden, as EnablePause left it.
    if (StickInUse()) {
        ShowStick(true);
    }
    // Picking tilt in the menu leads here with the flag set: the button appears and the time scale
    // stays 0 until recalibrate calls setPause(false).
    if (pendingCalibration) {
        SetActive(buttonCalibrateAccelerometerAndResume, true);
    } else {
        setPause(false);
    }
    if (seta) {
        seta->gameObject().SetActive(true);
    }
}

void PauseController::changeControl() {
    JoystickManche::usingAccelerometer() = !JoystickManche::usingAccelerometer();
    // Switching to tilt asks for a calibration; switching back to the stick before resuming
    // withdraws it, so resumeGame unfreezes at once.
    pendingCalibration = JoystickManche::usingAccelerometer();
    ShowChoice();
    engine::Settings::SetInt(CONTROLLER_TYPE, static_cast<int>(JoystickManche::usingAccelerometer()
                                                                   ? ControlType::accelerometer
                                                                   : ControlType::virtual_joystick));
    engine::Settings::Save();
}

void PauseController::changeLevelAssist() {
    const LevelAssist::Scheme scheme = LevelAssist::InUse();
    LevelAssist::Set(scheme, !LevelAssist::IsOn(scheme));
    engine::Settings::Save();
    ShowChoice();
}

void PauseController::recalibrate() {
    // Cleared so that the next resumeGame unfreezes directly.
    pendingCalibration = false;
    SetActive(buttonCalibrateAccelerometerAndResume, false);
    setPause(false);
}

void PauseController::ShowCalibrationPanel() {
    PauseController* self = instance().Get();
    if (!self || !JoystickManche::usingAccelerometer()) {
        return;
    }
    // Must be set before resumeGame, which would otherwise unfreeze the game at once; with it set,
    // resumeGame shows the button and leaves time stopped.
    self->pendingCalibration = true;
    engine::AudioListener::pause = true;
    engine::Time::SetTimeScale(0);
    self->resumeGame();
}

bool PauseController::ShowFlightRunning() const {
    const MissionCreator* creator = world().FindObjectOfType<MissionCreator>();
    // Without a mission runtime this is false, so pausing stays allowed.
    return creator && creator->attractFlight;
}

void PauseController::backToMenu() {
    // Brings back the minimap and target arrow hidden by EnablePause before the mission runtime is
    // called.
    resumeGame();
    if (auto* creator = world().FindObjectOfType<MissionCreator>()) {
        creator->backToMenu();
    }
    SetActive(pauseMenu, false);
}

} // namespace game
