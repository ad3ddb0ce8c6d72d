#pragma once
// The helicopter's damage, on its root object beside the flight model. A contact faster than 20 m/s, touching
// anything named "Water", a rotor strike or leaving the city turns the intact model into a wreck of loose
// parts with an explosion, shows the crash from the orbit view, silences the engine and ends the flight 4.5 s
// later. A gentle contact asks the mission runtime whether the helicopter has landed on its target.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
struct Collision;
}

namespace game {

class ChopperHealth : public engine::Behaviour {
    ROTOR_COMPONENT(ChopperHealth, engine::Behaviour)
public:
    engine::Ref<engine::Object> model;   // the intact visual model, a child of the helicopter
    engine::Ref<engine::Object> crashed; // the wreck: an inactive child of parts with their own bodies
    engine::Ref<engine::Object> detonationPrefab; // template of the explosion, made once at destruction
    bool isDestroying = false;                // a destroying contact was seen; gentle ones are not reported
    engine::Ref<engine::Object> shadowObject; // the scene's "ShadowObject", flattened at destruction
    bool chopperDestroied = false;            // destruction has run (it runs once)
    float relativeMagnitude = 0;              // relative speed of the latest contact, m/s

    // Destroys the helicopter: the wreck, the explosion, the orbit view, a silent engine, the menu 4.5 s
    // later. Runs once; later calls do nothing.
    void DestroyChopper();
    // Removes the wreck and ends the flight through the mission runtime.
    void backToMenu();
    // Destroys the helicopter when it is outside the city's bounds (every second from 200 s after start).
    void CheckLimitCity();

    void Start();
    // The impact test of each new contact of the helicopter's body.
    void OnCollisionEnter(const engine::Collision& collision);
    // The wreck leaves with the helicopter when the flight ends before backToMenu ran.
    void OnDestroy();
};

} // namespace game
