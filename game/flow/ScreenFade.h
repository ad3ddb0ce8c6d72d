#pragma once
// The white full-screen overlay of the menu: it fades in, tells a target by message when it is fully white,
// and fades out again; or it turns white at once, tells the target and fades out. The opacity steps once per
// draw of the overlay, so its timing counts draws, not seconds. One overlay lives for the whole run.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenImage.h"

#include <string>

namespace game {

class ScreenFade : public engine::Behaviour {
    ROTOR_COMPONENT(ScreenFade, engine::Behaviour)
public:
    // Where the fade is.
    enum class Status {
        idle = 0,     // nothing moves; the overlay keeps its last colour
        fade_in = 1,  // growing more opaque
        fade_max = 2, // fully white, telling the target
        fade_out = 3  // clearing
    };

    engine::Ref<engine::ScreenImage> currentGUITexture; // the overlay, drawn over the whole screen
    engine::Ref<engine::Camera> currentCamera;          // its camera; the depth orders it among the cameras
    engine::Ref<engine::Object> eventTarget;            // gets the message at full white
    std::string eventTargetFunction;                    // name of that message
    float alphaVariation = 0;                           // opacity step per draw
    float variation = 0;                                // signed step applied now
    engine::Color color = engine::Color::White();       // overlay colour; only its opacity changes
    float speed = 3;                                    // multiplier of the requested step
    Status status = Status::idle;                       // where the fade is

    static engine::Ref<ScreenFade>& instance(); // the one overlay, set at creation

    // Fades in from transparent by alphaVariation x speed per draw, delivers eventTargetFunction to
    // eventTarget at full white and fades out; without a target it stays white.
    static void Fade(engine::Object* eventTarget, const std::string& eventTargetFunction,
                     float alphaVariation);
    // Turns fully white, delivers the message to eventTarget at once and fades out by alphaVariation x
    // speed per draw.
    static void FadeOut(engine::Object* eventTarget, const std::string& eventTargetFunction,
                        float alphaVariation);
    // Sets the overlay camera's depth.
    static void SetDepth(int depth);
    // Makes the overlay opaque white.
    static void FullDark();
    // Covers the screen with the overlay, 5 pixels past every edge.
    void SetSize();

    // Engine hooks: creation, start and the overlay's draw.
    void Awake();
    void Start();
    void OnGUI();

private:
    void Apply();
};

} // namespace game

ROTOR_ENUM_NAMES(game::ScreenFade::Status, "idle", "fade_in", "fade_max", "fade_out")
