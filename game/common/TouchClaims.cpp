#include "game/common/TouchClaims.h"

#include "engine/core/Input.h"
#include "engine/ui/UiRect.h"
#include "game/common/DevicePlatform.h"

#include <algorithm>

namespace game {

void TouchClaims::Resync() {
    // A count set to 0 from outside (the look pad's start-up reset) forgets every claim.
    if (hitCount == 0) {
        claimed_.clear();
    }
}

void TouchClaims::Claim(int touchID) {
    Resync();
    if (std::find(claimed_.begin(), claimed_.end(), touchID) == claimed_.end()) {
        claimed_.push_back(touchID);
    }
    hitCount = static_cast<int>(claimed_.size());
}

void TouchClaims::Release(int touchID) {
    Resync();
    claimed_.erase(std::remove(claimed_.begin(), claimed_.end(), touchID), claimed_.end());
    hitCount = static_cast<int>(claimed_.size());
}

void TouchClaims::ReleaseAll() {
    claimed_.clear();
    hitCount = 0;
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
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled &&
            area.ContainsScreenPoint(t.position)) {
            Claim(t.fingerId);
        }
    }
}

} // namespace game
