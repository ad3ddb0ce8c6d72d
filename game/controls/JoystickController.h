#pragma once
// The on-screen pad every HUD control is built on: a touch area, a knob drawn over it and an optional button
// area, all flat screen images laid out for a 480 x 320 screen and rescaled to the real one when the pad is
// made. A finger landing in the area becomes the pad's controlling touch; while it moves, the knob follows
// its displacement from the landing point inside a square travel, and glides back to the centre when it
// lifts. Subclasses read the knob as a normalised two-axis value and give the button area its meaning. Each
// pad gets its own poller (JoystickTouchController) that feeds it every touch of every frame; on the desktop
// the left mouse button is touch 0.

#include "engine/core/Component.h"
#include "engine/ui/ScreenImage.h"
#include "game/common/TouchClaims.h"

#include <vector>

namespace game {

class JoystickTouchController;

class JoystickController : public engine::Behaviour {
    ROTOR_COMPONENT(JoystickController, engine::Behaviour)
public:
    engine::Ref<engine::ScreenImage> joypadArea; // touch area and background; none: the knob ignores touches
    engine::Ref<engine::ScreenImage> joypadDirectional; // the knob; its object rests at (0, 0) when centred
    engine::Ref<engine::ScreenImage> joypadFireButton;  // optional button area; none: no button
    engine::Vec2 startTouch;          // where the controlling touch landed, pixels; (0, 0): no start point
    engine::Vec3 inputTouch;          // last displacement as (dy, -dx, 0), pixels
    engine::Vec2 lastMousePosition;   // last position processed for the controlling touch, pixels
    float factorScale = 0;            // screen height / 320, set when the pad is made
    int joypadTouchID = 0;            // finger of the controlling touch; -2 after a release
    int fireButtonTouchID = 0;        // finger that last pressed the button; -3 after its release
    float joypadMaxPositionX = 0.06f; // knob travel across, viewport fractions before the aspect factor
    float joypadMaxPositionY = 0.06f; // knob travel up and down, viewport fractions before the aspect factor
    bool onReleaseReturnPosition = true; // the knob glides back to the centre on release
    bool enableJoypadMove = true;        // the knob follows the controlling touch
    float factorScaleByResolution = 0;   // (screen width / screen height) / 1.5, set when the pad is made
    engine::Ref<JoystickTouchController> joystickTouchController; // the poller made with the pad

    static constexpr float SCREEN_REFERENCE_WIDTH = 480;  // width the HUD was laid out for, pixels
    static constexpr float SCREEN_REFERENCE_HEIGHT = 320; // height the HUD was laid out for, pixels
    static constexpr float SCREEN_REFERENCE = 1.5f;       // aspect ratio the HUD was laid out for
    // Fingers claimed by controls and still down, by id (kept by TouchClaims); the dragging cameras ignore
    // drags while it is not 0.
    static int& hitCount() { return TouchClaims::hitCount(); }

    // The button area was pressed.
    virtual void clicked() = 0;
    // Subclass set-up, run first when the pad is made.
    virtual void init() = 0;

    // Every touch of every frame, whatever pad it is on: position in pixels from the bottom-left, finger id.
    void onStartTouch(engine::Vec2 position, int touchID);
    void onMoveTouch(engine::Vec2 position, int touchID);
    void onReleaseTouch(engine::Vec2 position, int touchID);
    // The knob's position with the travel limits at -1 and +1 (x across, y up; z carries no meaning).
    engine::Vec3 getInputTouchNormalized() const;
    // Places the knob by fractions of its travel: 0 lowest or leftmost, 1 highest or rightmost.
    void setPositionZeroAUm(float xPercent, float yPercent);
    // Forgets every touch and recentres the knob; hitCount is left alone.
    void fullRelease();
    // Scales the area and the knob to the screen (positions with each screen side, sizes with its height); on
    // a screen that is not 1.5 wide per unit of height the travel shrinks, once in the pad's life.
    void redimesionJoypad();
    // Scales the button area the same way.
    void redimensionFireButton();

    // Makes the pad: init(), the poller, then both rescalings.
    void Awake();
    // A new screen size (a resize, full screen): the pad is rescaled to it from its 480 x 320 layout.
    void LateUpdate();

protected:
    // After a rescale to a new screen size; a pad that keeps rectangles of its own refreshes them here.
    virtual void OnRescaled() {}

private:
    // Glides the knob back to the centre over 0.05 s.
    void ReturnKnob();

    // The inset an image was laid out with for 480 x 320, captured when the pad first scales it.
    engine::Rect LaidOut(engine::ScreenImage& image);

    struct Layout {
        engine::Ref<engine::ScreenImage> image; // one of the pad's images
        engine::Rect inset;                     // its inset laid out for 480 x 320, pixels
    };
    std::vector<Layout> layout_; // every image the pad has scaled
    bool travelFitted_ = false;  // the travel the pad was made with has been kept
    float baseMaxPositionX_ = 0; // joypadMaxPositionX as made, before fitting to the screen's shape
    float baseMaxPositionY_ = 0; // joypadMaxPositionY as made
    int fittedWidth_ = 0;        // screen size of the last rescale, pixels
    int fittedHeight_ = 0;
};

} // namespace game
