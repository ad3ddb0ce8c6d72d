/*
 * Awake publishes the shared instance and equips the animated camera with SmoothLookAt and
 * LinearMove. CameraPivot looks these up on the camera and skips aiming or sliding when they are
 * absent, so Awake must come before the first shot. GetSequence returns pointers into the list
 * itself, which stay valid only while the list is not resized.
 */
#include "game/cameras/CameraAnimator.h"

#include "engine/core/Log.h"
#include "game/cameras/LinearMove.h"
#include "game/cameras/SmoothLookAt.h"
#include "game/common/WorldShared.h"

#include <string_view>

namespace game {

namespace {

std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    // An all-blank name ends here, since substr from npos would throw. For "  ab " first is 2 and
    // the last match 3, giving length 2.
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

GAME_WORLD_SHARED(CameraAnimator, engine::Ref<CameraAnimator>, instance, {})

ROTOR_REFLECT(CameraAnimator) {
    ROTOR_FIELD(cameraToAnimate, "the menu camera");
    ROTOR_FIELD(listOfCameraPivotsController, "the sequences");
}

void CameraAnimator::Awake() {
    // Published before the camera check, so sequences can be found even when no camera is set.
    instance() = this;
    // The helpers are in place before any component's start can ask for the first shot.
    if (!cameraToAnimate) {
        engine::Log::Error("CameraAnimator on \"" + name() + "\": cameraToAnimate is not set");
        return;
    }
    engine::Object& camera = cameraToAnimate->gameObject();
    auto* look = camera.GetComponent<SmoothLookAt>();
    if (!look) {
        look = camera.AddComponent<SmoothLookAt>();
    }
    look->smooth = false;
    look->SetEnabled(false);
    auto* slide = camera.GetComponent<LinearMove>();
    if (!slide) {
        slide = camera.AddComponent<LinearMove>();
    }
    slide->SetEnabled(false);
}

Sequence* CameraAnimator::GetSequence(const std::string& sequenceName) {
    for (Sequence& sequence : listOfCameraPivotsController) {
        if (Trim(sequence.sequenceName) == Trim(sequenceName)) {
            return &sequence;
        }
    }
    engine::Log::Error("Dependence sequence not found");
    return nullptr;
}

void CameraAnimator::HideAllCameraFromView() {
    if (!instance()) {
        return;
    }
    for (Sequence& sequence : instance()->listOfCameraPivotsController) {
        sequence.hideFromView = true;
    }
}

} // namespace game
