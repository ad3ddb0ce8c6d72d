/*
 * Turns the shared touch state into callbacks for one scene object. When a touch begins, Update
 * casts rays to see whether this object was hit; hasBegan then carries that answer across frames
 * for onMoving, until the ended state clears it.
 */
#include "game/toolkit/ORVO_ACT_BUTTON.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/controls/OrvoTouchManager.h"

namespace game {

ROTOR_REFLECT_ABSTRACT(ORVO_ACT_BUTTON) {
    ROTOR_FIELD(hasBegan, "a touch began on this object and has not ended");
}

void ORVO_ACT_BUTTON::Start() {
    OrvoTouchManager::state() = OrvoTouchManager::STATE_ENDED;
    init();
}

void ORVO_ACT_BUTTON::Update() {
    // Copied once, so a callback that changes the shared state does not affect the later branches
    // of this frame.
    int state = OrvoTouchManager::state();
    if (state == OrvoTouchManager::STATE_BEGAN) {
        // Every camera is tried: a button two cameras see begins twice in the frame.
        for (engine::Camera* camera : engine::Camera::allCameras()) {
            ray = camera->ScreenPointToRay(OrvoTouchManager::pos());
            if (engine::Physics::Raycast(ray, hit) && hit.collider != nullptr &&
                &hit.collider->gameObject() == &gameObject()) {
                hasBegan = true;
                onBegan();
            }
        }
    }
    if (state == OrvoTouchManager::STATE_MOVING && hasBegan) {
        onMoving();
    }
    if (state == OrvoTouchManager::STATE_ENDED) {
        // Cleared before the call, so onEnded sees hasBegan as false even for the touch that has
        // just ended.
        hasBegan = false;
        onEnded();
    }
}

} // namespace game
