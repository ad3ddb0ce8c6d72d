#pragma once
// The scene's one list of menu camera sequences and the camera they animate. At creation it gives the camera
// the two helpers the shots drive: an aimer and a slider, both off.

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "game/cameras/Sequence.h"

#include <string>
#include <vector>

namespace game {

class CameraAnimator : public engine::Behaviour {
    ROTOR_COMPONENT(CameraAnimator, engine::Behaviour)
public:
    static engine::Ref<CameraAnimator>& instance();     // the scene's animator, set at creation
    engine::Ref<engine::Camera> cameraToAnimate;        // the menu camera
    std::vector<Sequence> listOfCameraPivotsController; // the sequences

    // The sequence whose trimmed name equals the trimmed argument; null, with "Dependence sequence not
    // found" logged, when none does.
    Sequence* GetSequence(const std::string& sequenceName);
    // Makes every sequence run its shots hidden from now on.
    static void HideAllCameraFromView();

    // Engine hook: creation.
    void Awake();
};

} // namespace game
