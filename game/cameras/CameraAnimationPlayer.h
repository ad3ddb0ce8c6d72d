#pragma once
// Plays the menu camera's sequences: starts one by name, chains its shots as each one ends, and advances the
// clock of the current shot every frame.

#include "engine/core/Component.h"

#include <string>

namespace game {

class Sequence;

class CameraAnimationPlayer : public engine::Behaviour {
    ROTOR_COMPONENT(CameraAnimationPlayer, engine::Behaviour)
public:
    engine::Ref<engine::Object> spawnPoint01; // kept for the scene; no step reads it

    // Starts the named sequence the first time it is asked for; later requests change nothing. Each shot
    // start is announced to this object as "OnChangeCamera".
    void StartCameraAnimation(const std::string& sequenceName);
    // The end of a shot of a sequence: its next shot starts, when the sequence has been started.
    void OnAnimationFinish(const Sequence& sender);
    // Makes the named sequence current and shows its current shot again; false without such a sequence.
    bool ChangeTarget(const std::string& sequenceName);
    // Ends the named sequence's current shot at the next clock tick.
    void ForceFinishAnimation(const std::string& sequenceName);
    // Stopping a sequence is not offered: logs a warning.
    void StopCameraAnimation(const std::string& sequenceName);

    // Engine hook: the current shot's clock.
    void Update();

private:
    std::string currentSequence; // name of the sequence whose clock runs; empty before the first start
};

} // namespace game
