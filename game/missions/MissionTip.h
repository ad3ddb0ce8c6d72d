#pragma once
// The HUD's ticker: a bar across the screen under an orthographic camera with a text that runs from the right
// edge to beyond the left one. Hidden for secondsOff, then showMessageCount runs of 1 / speed seconds each
// (a wider screen makes each run longer in distance, not in time), then hidden again.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"

namespace game {

class MissionTip : public engine::Behaviour {
    ROTOR_COMPONENT(MissionTip, engine::Behaviour)
public:
    engine::Ref<engine::Camera> cam;    // orthographic camera that shows the ticker
    engine::Ref<engine::TextMesh> text; // the moving text
    engine::Ref<engine::Object> tipBar; // the bar behind the text, a unit quad scaled across the view
    float speed = 0.1f;                 // share of a run covered per second
    int showMessageCount = 3;           // runs per showing
    float secondsOff = 90;              // hidden time between showings, s
    engine::Vec3 startPos;              // local start of a run, the view's right edge, camera units
    engine::Vec3 endPos;                // local end of a run, the text beyond the left edge, camera units
    float increment = 0;                // progress of the current run, 0 to 1
    bool visible = true;                // the ticker is showing
    float timePassed = 0;               // time since the ticker was hidden, s
    int messageShowedCount = 0;         // runs finished in the current showing

    static constexpr const char* TIP_TEXT = "Aqui vem o texto falando sobre a missao atual"; // the text run

    // Shows the bar and starts the first run.
    void showTip();
    // Hides the bar and the text and starts counting the hidden time.
    void hideTip();

    void Start();
    void Update();
};

} // namespace game
