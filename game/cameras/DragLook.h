#pragma once
// The drag-look input shared by the orbit, clear-view and cockpit rigs: how a dragging finger (or the left
// mouse button) turns a view. A drag is anchored where it starts; a trailing point follows the finger once
// the drag is ten frames old; while the finger is further than a dead zone from the trailing point the view
// turns by the finger's offset from the anchor, and once the trailing point has caught up the finger is at
// rest and the anchor moves to it. No drag turns anything while a finger is on a virtual joystick.

#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace game {

// One rig's column of the drag-look table.
struct DragLookStyle {
    bool validAreaOnly;     // a drag may start only where IsValideArea holds
    bool followerToStart;   // the trailing point jumps to the pointer when a drag starts
    float cap;              // C: most of the trailing distance that counts, fraction of the screen width
    float deadZone;         // D: the finger rests within this trailing distance, fraction of the screen width
    bool trailWithDistance; // F = m / 80 (m in pixels) instead of 0.0025 x screen width / 30
};

// The drag state a rig keeps in its own fields.
struct DragLookState {
    bool& FirstClick;                // the next press starts a new drag
    engine::Vec3& MouseStart;        // anchor of the current drag, pixels
    int& ctdLook;                    // frames since the current drag began
    engine::Vec3& invisibleFollower; // the trailing point, pixels
};

// What this frame's input does to the view.
enum class DragLookStep {
    Released,    // no drag: nothing pressed, or a finger is on a virtual joystick
    OutsideArea, // a drag tried to start outside the valid area: the rig skips the rest of its frame
    Turning,     // the finger moves: turn by offset
    Resting      // the finger rests: no turn
};

struct DragLookResult {
    DragLookStep step = DragLookStep::Released; // what happened
    engine::Vec3 offset; // Δ: pointer minus anchor, pixels of a 480-pixel-wide screen (Turning only)
    float m = 0;         // trailing distance, capped at C, pixels
    float cap = 0;       // C, pixels
};

// The orbit rig's valid area: x below 85 % of the screen width and y below 80 % of its height (pixels from
// the bottom-left), so that drags never begin in the right-hand 15 % or the top 20 %.
bool IsValideArea(const engine::Vec3& point);
// The pointer in pixels: the first touch on a touch screen, the mouse otherwise.
engine::Vec3 DragPointer();
// Runs one frame of the drag-look input on a rig's state.
DragLookResult ReadDragLook(const DragLookStyle& style, DragLookState state);

// The clear-view and cockpit rigs' turn step: this frame's turn, degrees, about the vertical (x) and the
// horizontal (y) axis; both 0 unless the finger is moving.
void LookTurn(const DragLookResult& drag, float& CameraAngleX, float& CameraAngleY);
// The clear-view and cockpit rigs' limits on local Euler angles (degrees in [0, 360)): pitch from 70 up to
// 50 down, heading from 130 to the left to 115 to the right; exactly 180 stays as it is.
engine::Vec3 LimitLookAround(engine::Vec3 v);
// The clear-view and cockpit rigs' centring step: turns the orientation towards rest by 5 x frame time of
// the way and says whether it has arrived (x, y and z parts each within 0.005 of rest).
bool CentreLookAround(engine::Quat& orientation, const engine::Quat& rest);

// The orbit rig's column.
inline constexpr DragLookStyle kOrbitDragLook{true, true, 0.01f, 0.0025f, false};
// The clear-view rig's column.
inline constexpr DragLookStyle kClearviewDragLook{false, false, 0.02f, 0.005f, true};
// The cockpit rig's column.
inline constexpr DragLookStyle kCockpitDragLook{true, true, 0.01f, 0.0025f, true};

} // namespace game
