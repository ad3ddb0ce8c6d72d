/*
 * Start prepares the two things that fire() needs, the missile template and a shown fire button,
 * and fire() returns without launching when either is missing.
 */
#include "game/flight/MisselFiring.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/ui/UiImage.h"
#include "game/flight/FireButton.h"

namespace game {

namespace {

constexpr float kLaunchTurn = 15; // degrees added about the missile's own z axis

} // namespace

ROTOR_REFLECT(MisselFiring) {
    ROTOR_FIELD(missil, "the missile template");
    ROTOR_FIELD(canFire, "the fire button exists and was shown");
    ROTOR_METHOD(fire);
}

void MisselFiring::Start() {
    std::string error;
    missil = engine::Resources::LoadTemplate("Missil", &error);
    if (!missil) {
        engine::Log::Error("MisselFiring on \"" + name() + "\": no missile template \"Missil\"" +
                           (error.empty() ? "" : ": " + error));
    }
    auto* button = world().FindObjectOfType<FireButton>();
    if (!button) {
        return;
    }
    // canFire is set only once a sprite was enabled, so a button without one leaves this launcher
    // idle.
    if (auto* sprite = button->GetComponent<engine::UiSprite>()) {
        sprite->SetEnabled(true);
        canFire = true;
    }
}

void MisselFiring::fire() {
    if (!canFire || !missil) {
        return;
    }
    const engine::Transform& t = transform();
    engine::Object* copy = world().Instantiate(*missil, t.position(), t.rotation());
    // The turn comes on top of the rotation the copy has after creation: a local z of 30 degrees
    // becomes 45, while x and y are written back as read.
    const engine::Vec3 e = copy->transform().localEulerAngles();
    copy->transform().SetLocalEulerAngles({e.x, e.y, e.z + kLaunchTurn});
}

} // namespace game
