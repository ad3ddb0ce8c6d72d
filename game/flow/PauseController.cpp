#include "game/flow/PauseController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "game/common/WorldShared.h"

namespace game {

GAME_WORLD_SHARED(PauseController, engine::Ref<PauseController>, instance, {})
GAME_WORLD_SHARED(PauseController, bool, isPaused, false)

ROTOR_REFLECT(PauseController) {
    ROTOR_FIELD(pauseMenu, "the pause menu panel");
    ROTOR_METHOD(setPause);
    ROTOR_METHOD(EnablePause);
    ROTOR_METHOD(resumeGame);
}

void PauseController::Awake() {
    instance() = this;
}

void PauseController::setPause(bool pause) {
    isPaused() = pause;
    engine::AudioListener::pause = pause;
    engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void PauseController::EnablePause() {
    PauseController* self = instance().Get();
    if (!self) {
        return;
    }
    bool open = self->pauseMenu ? self->pauseMenu->activeSelf() : isPaused();
    if (open) {
        self->resumeGame();
        return;
    }
    if (self->pauseMenu) {
        self->pauseMenu->SetActive(true);
    }
    setPause(true);
}

void PauseController::resumeGame() {
    if (pauseMenu) {
        pauseMenu->SetActive(false);
    }
    setPause(false);
}

} // namespace game
