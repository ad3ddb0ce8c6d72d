#pragma once
// Turns a camera around a pivot by dragging (external mode: the pivot turns about its up axis and the camera
// rides up and down between two heights while looking at the pivot), or turns the pivot that carries the
// camera in two axes (cockpit mode). A drag starts only while activeArea is the first thing on the line from
// the camera to it. On the desktop the left mouse button drives it; on phones nothing feeds it touches and
// only the look-at of external mode runs.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

#include <climits>

namespace game {

class TouchRotateCamera : public engine::Behaviour {
    ROTOR_COMPONENT(TouchRotateCamera, engine::Behaviour)
public:
    engine::Ref<engine::Object> cameraPivot; // turned around (external mode) or carrying the camera (cockpit)
    engine::Ref<engine::Object> activeArea;  // must be visible from the camera for a drag to start
    engine::Ref<engine::Camera> currentCamera; // the camera moved
    float rotationSpeed = 1;                   // turn, degrees per second
    float verticalSpeed = 1;                   // camera travel up and down, m/s
    bool coockpitCamera = false;               // cockpit mode instead of external mode
    float maxY = 0;                            // highest local height of the camera in external mode, m
    float minY = 0;                            // lowest local height of the camera in external mode, m
    engine::Vec2 startPosition;                // last pointer position of the drag, pixels
    engine::Vec2 positionVariation;            // the latest pointer move, pixels
    int fingerId = kNoFinger;                  // pointer that owns the drag

    static engine::Ref<TouchRotateCamera>& instance(); // the one rotator, set at creation
    static bool& rotatingCamera();                     // a drag is in progress
    static constexpr int kNoFinger = INT_MIN;          // fingerId while no pointer owns a drag
    static constexpr int kMousePointer = -100;         // pointer number of the mouse
    static constexpr float kActiveAreaReach = 100;     // longest line from camera to active area, m

    // Sets the camera of instance.
    static void SetCamera(engine::Camera* camera);
    // A pointer went down at point (pixels); true when it starts a drag.
    bool processTouch(engine::Vec2 point, int pointer);
    // The owning pointer moved to point; true when the move was taken.
    bool processTouchMove(engine::Vec2 point, int pointer);
    // The owning pointer went up; true when the drag ended.
    bool processTouchEnd(engine::Vec2 point, int pointer);
    // External mode: turns the pivot and moves the camera up or down by a pointer move (pixels).
    void moveExternalCamera(engine::Vec2 move);
    // Cockpit mode: turns the pivot about its up and left axes by a pointer move (pixels), keeping it level.
    void moveCockpitCamera(engine::Vec2 move);

    // Engine hooks: creation and every frame.
    void Awake();
    void Update();
};

} // namespace game
