#pragma once
// The pause menu of the flight HUD. For now it only opens and closes the menu panel and freezes the game
// while it is open (time scale 0 and every sound held); the control-scheme choice and the calibration step
// come with the rest of the pause menu.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PauseController : public engine::Behaviour {
    ROTOR_COMPONENT(PauseController, engine::Behaviour)
public:
    static engine::Ref<PauseController>& instance(); // the pause controller of the running flight's HUD
    static bool& isPaused();                         // the game is frozen
    engine::Ref<engine::Object> pauseMenu;           // the pause menu panel

    // Freezes (time scale 0, all sound held) or unfreezes the game.
    static void setPause(bool pause);
    // Opens the pause menu of the running flight, or closes it when it is open.
    static void EnablePause();
    // Closes the pause menu and unfreezes the game.
    void resumeGame();

    // Takes instance at creation.
    void Awake();
};

} // namespace game
