#pragma once
// The HUD's target arrow: once the aircraft and the target helipad exist, an aiming object riding on the
// aircraft looks at the helipad every 0.01 s, and the arrow takes the bearing of the helipad relative to the
// aircraft's nose as its yaw (0 straight ahead, 180 behind). Until then it looks for them every 0.1 s.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class MissionCreator;

class SetaPointToMission : public engine::Behaviour {
    ROTOR_COMPONENT(SetaPointToMission, engine::Behaviour)
public:
    engine::Ref<MissionCreator> creator;    // the scene's mission runtime, found when the arrow starts
    engine::Ref<engine::Object> toLook;     // the aiming object "_tolook", riding on the aircraft once found
    engine::Ref<engine::Object> helicopter; // the running aircraft
    engine::Ref<engine::Object> helipad;    // the target helipad

    // Takes the aircraft and the target helipad from the mission runtime once both exist.
    void getHelicopterAndPad();
    // Turns the arrow to the target's bearing, degrees about the vertical.
    void updateSeta();

    void Start();
    // The aiming object goes with the HUD when the aircraft never came.
    void OnDestroy();
};

} // namespace game
