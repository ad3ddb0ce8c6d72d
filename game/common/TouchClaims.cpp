/*
 * Keeps a list of claimed finger ids and a count that Claim, Release and ReleaseAll set from it.
 * The count can also be written from outside, so Claim and Release first drop the list if they
 * find it at 0.
 */
#include "game/common/TouchClaims.h"

#include "engine/core/Input.h"
#include "engine/ui/UiRect.h"
#include "game/common/DevicePlatform.h"
#include "game/common/WorldShared.h"

#include <algorithm>

namespace game {

GAME_WORLD_SHARED(TouchClaims, int, hitCount, 0)
GAME_WORLD_SHARED(TouchClaims, std::vector<int>, claimed, {})

void TouchClaims::Resync() {
    // A count set to 0 from outside (the look pad's start-up reset) forgets every claim.
    if (hitCount() == 0) {
        claimed().clear();
    }
}

void TouchClaims::Claim(int touchID) {
    Resync();
    // A control may claim the same finger on every frame; it is counted once.
    if (std::find(claimed().begin(), claimed().end(), touchID) == claimed().end()) {
        claimed().push_back(touchID);
    }
    hitCount() = static_cast<int>(claimed().size());
}

void TouchClaims::Release(int touchID) {
    Resync();
    // An id that was not claimed changes nothing.
    claimed().erase(std::remove(claimed().begin(), claimed().end(), touchID), claimed().end());
    hitCount() = static_cast<int>(claimed().size());
}

void TouchClaims::ReleaseAll() {
    claimed().clear();
    hitCount() = 0;
}

void TouchClaims::ClaimTouchesIn(const engine::UiRect& area) {
    if (!DevicePlatform::IsMobile()) {
        if (engine::Input::GetMouseButton(0) && area.ContainsScreenPoint(engine::Input::mousePosition())) {
            Claim(0);
        }
        return;
    }
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch& t = engine::Input::GetTouch(i);
        // A finger in its last frame is passed over, since a claim made after its release would
        // stay.
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled &&
            area.ContainsScreenPoint(t.position)) {
            Claim(t.fingerId);
        }
    }
}

} // namespace game
