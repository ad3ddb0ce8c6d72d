#pragma once
// The pause menu of the flight HUD. It freezes the game (time scale 0, every sound held) and shows the menu
// (from the HUD's pause button, the back key, Escape on the desktop or a controller's start button; P alone
// freezes without the menu), lets a phone player switch between tilt and the on-screen stick (stored under
// "CONTROLLER_TYPE" and kept across flights), holds the game frozen after a switch to tilt until the player
// confirms a new calibration, and leaves the flight for the hangar through the mission runtime's teardown.
//
// On the desktop the keys, the mouse and a controller steer whatever is stored and the stick stays on screen:
// there is no tilt to switch to, so the menu hides the switch there. Beside it the level assist of the way of
// steering in use (the desktop's, or on a phone tilt's or the stick's) is switched on and off and stored.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/ScreenImage.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"

namespace game {

class SetaPointToMission;

// The stored control schemes of "CONTROLLER_TYPE".
enum class ControlType {
    accelerometer = 0,   // tilt the device
    virtual_joystick = 1 // the on-screen stick
};

} // namespace game

ROTOR_ENUM_NAMES(game::ControlType, "accelerometer", "virtual_joystick")

namespace game {

class PauseController : public engine::Behaviour {
    ROTOR_COMPONENT(PauseController, engine::Behaviour)
public:
    static engine::Ref<PauseController>& instance();    // the pause controller of the running flight's HUD
    static bool& isPaused();                            // the game is frozen
    engine::Ref<engine::Object> pauseMenu;              // the pause menu panel
    engine::Ref<engine::UiSprite> labelAccelerometer;   // lit while tilt control is chosen
    engine::Ref<engine::UiSprite> labelVirtualJoystick; // lit while the on-screen stick is chosen
    engine::Ref<engine::Object> buttonCalibrateAccelerometerAndResume; // shown while a calibration is pending
    engine::Ref<engine::Object> minimap;                               // hidden while paused; may be unset
    engine::Ref<engine::ScreenImage> mancheBkg;                        // background of the on-screen stick
    engine::Ref<engine::ScreenImage> mancheLever;                      // knob of the on-screen stick
    engine::Ref<engine::Object> controlChoice;      // the menu's control switch, shown on phones only
    engine::Ref<engine::UiSprite> labelLevelAssist; // lit while the level assist of the steering in use is on
    engine::Ref<engine::UiLabel> levelAssistState;  // "ON" or "OFF" for the steering in use
    bool pendingCalibration = false;                // tilt was just chosen and not yet confirmed
    engine::Ref<SetaPointToMission> seta;           // the HUD's target arrow, hidden while paused

    static constexpr const char* CONTROLLER_TYPE = "CONTROLLER_TYPE"; // stored key: the ControlType chosen
    static constexpr const char* FREEZE_KEY = "p";                    // freezes and unfreezes, no menu
    static constexpr const char* MENU_KEY = "escape";                 // opens and closes the menu (desktop)
    static constexpr const char* START_BUTTON = "joystick button 6";  // a controller's start button

    // Freezes (time scale 0, all sound held) or unfreezes the game.
    static void setPause(bool pause);
    // Opens the pause menu of the running flight, or closes it when it is open.
    static void EnablePause();
    // EnablePause: the HUD pause button's action.
    void PauseGame();
    // Closes the pause menu; the game stays frozen while a calibration is pending.
    void resumeGame();
    // Switches between tilt and the on-screen stick and stores the choice; a switch to tilt asks for a
    // calibration when the menu closes.
    void changeControl();
    // Switches the level assist of the steering in use and stores it: the level-assist button's action.
    void changeLevelAssist();
    // Confirms the calibration and unfreezes: the calibrate button's action.
    void recalibrate();
    // In tilt control: freezes the game and shows the calibrate button.
    static void ShowCalibrationPanel();
    // Leaves the flight for the hangar.
    void backToMenu();

    // Takes instance at creation.
    void Awake();
    // Applies the stored control scheme.
    void Start();
    // The freeze key, Escape and the start button.
    void Update();

private:
    // A show flight runs: a key or a touch ends it, so nothing pauses it.
    bool ShowFlightRunning() const;
    // Shows or hides the on-screen stick.
    void ShowStick(bool show);
    // The stick is steering: chosen on a phone, or on the desktop always.
    static bool StickInUse();
    // Lights the label of the chosen scheme and shows its level assist.
    void ShowChoice();
};

} // namespace game
