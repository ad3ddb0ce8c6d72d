/*
 * Turns a HUD arrow towards the target helipad in two timed phases. A search repeats until
 * aircraft, helipad and aiming object all exist, then hangs the aiming object on the aircraft,
 * cancels itself and starts the follow timer. From then on updateSeta aims that object and reads
 * the bearing off it.
 */
#include "game/missions/SetaPointToMission.h"

#include "engine/core/World.h"
#include "game/missions/MissionCreator.h"

namespace game {

namespace {

constexpr float kSearchPeriod = 0.1f;  // between looks for the aircraft, s
constexpr float kFollowPeriod = 0.01f; // between turns of the arrow, s

} // namespace

ROTOR_REFLECT(SetaPointToMission) {
    ROTOR_FIELD(creator, "the scene's mission runtime");
    ROTOR_FIELD(toLook, "the aiming object riding on the aircraft");
    ROTOR_FIELD(helicopter, "the running aircraft");
    ROTOR_FIELD(helipad, "the target helipad");
    ROTOR_METHOD(getHelicopterAndPad);
    ROTOR_METHOD(updateSeta);
}

void SetaPointToMission::Start() {
    creator = world().FindObjectOfType<MissionCreator>();
    toLook = world().CreateObject("_tolook");
    InvokeRepeating("getHelicopterAndPad", kSearchPeriod, kSearchPeriod);
}

void SetaPointToMission::OnDestroy() {
    // Once hung on the aircraft, the aiming object is left to it; only one without a parent is
    // destroyed here.
    if (toLook && !toLook->transform().parent()) {
        world().Destroy(toLook.Get());
    }
}

void SetaPointToMission::getHelicopterAndPad() {
    if (!creator) {
        creator = world().FindObjectOfType<MissionCreator>();
        if (!creator) {
            return;
        }
    }
    helicopter = creator->getHelicopter();
    helipad = creator->getFinalHelipad();
    if (!helicopter || !helipad || !toLook) {
        return;
    }
    toLook->transform().SetParent(&helicopter->transform(), false);
    toLook->transform().SetLocalPosition(engine::Vec3::Zero());
    toLook->transform().SetLocalRotation(engine::Quat::Identity());
    CancelInvoke("getHelicopterAndPad");
    InvokeRepeating("updateSeta", kFollowPeriod, kFollowPeriod);
}

void SetaPointToMission::updateSeta() {
    if (!helicopter || !helipad || !toLook) {
        return;
    }
    toLook->transform().LookAt(helipad->transform().position());
    // The difference of the two yaws is the bearing from the nose: helipad at 90, aircraft heading
    // 30, arrow yaw 60. It may leave the range 0 to 360, as in 10 - 350 = -340, which is the same
    // direction as 20.
    const float yaw = toLook->transform().eulerAngles().y - helicopter->transform().eulerAngles().y;
    transform().SetEulerAngles({0, yaw, 0});
}

} // namespace game
