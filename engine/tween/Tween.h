#pragma once
// Tweens: timed changes of an object's position, rotation or scale along an easing curve, in game time (they
// freeze at time scale 0) unless told to ignore the time scale. A tween is a component on the object it
// moves; it removes itself when it ends, after delivering its completion message. Starting a tween of a kind
// (move, rotate, scale) on an object replaces the running tweens of that kind whose axes overlap the new
// one's; tweens of other kinds, or on other axes, run side by side.
//
//   Tween::MoveTo(knob, {0, 0, 0}, {.duration = 0.05f, .local = true, .axes = kTweenX | kTweenY});
//   Tween::MoveBy(container, {-2, 0, 0}, {.duration = 0.25f});
//   Tween::RotateTo(icon, {0, 0, 35}, {.duration = 0.5f, .ease = Ease::Spring, .axes = kTweenZ});
//
// The start value is taken when the delay has passed; the end value is reached exactly at the end time (the
// first frame at or after start + delay + duration).

#include "engine/core/Component.h"
#include "engine/tween/Easing.h"

#include <string>

namespace engine {

enum class TweenKind {
    Move,   // position, metres (world, or local with local)
    Rotate, // Euler angles, degrees (world, or local with local)
    Scale   // local scale
};

// Axis bits of a tween's axes.
inline constexpr int kTweenX = 1;       // x changes
inline constexpr int kTweenY = 2;       // y changes
inline constexpr int kTweenZ = 4;       // z changes
inline constexpr int kTweenAllAxes = 7; // x, y and z change

// How a tween runs; see the Tween fields of the same names.
struct TweenOptions {
    float duration = 1;                 // seconds from start to end
    float delay = 0;                    // seconds before it starts
    Ease ease = kDefaultEase;           // curve of the progress
    bool local = false;                 // moves and turns in the parent's space instead of the world's
    int axes = kTweenAllAxes;           // axis bits that change; the others are left alone
    bool ignoreTimeScale = false;       // runs in unscaled time, also while the game is paused
    std::string onComplete = {};        // message delivered when it ends; empty for none
    Object* onCompleteTarget = nullptr; // receiver of onComplete; null: the tweened object
};

class Tween : public Behaviour {
    ROTOR_COMPONENT(Tween, Behaviour)
public:
    TweenKind kind = TweenKind::Move; // what changes
    Vec3 value;                   // the target (metres, degrees or scale), or the amount added when relative
    bool relative = false;        // value is added to the start value instead of being the target
    bool local = false;           // moves and turns in the parent's space instead of the world's
    int axes = kTweenAllAxes;     // axis bits that change: 1 x, 2 y, 4 z
    float duration = 1;           // seconds from start to end
    float delay = 0;              // seconds before it starts
    Ease ease = kDefaultEase;     // curve of the progress
    bool ignoreTimeScale = false; // runs in unscaled time
    std::string onComplete;       // message delivered to the receiver when it ends; empty for none
    Ref<Object> onCompleteTarget; // receiver of onComplete; unset: the tweened object

    // Moves the object to a position (only the axes asked for).
    static Tween* MoveTo(Object& object, const Vec3& position, const TweenOptions& options = {});
    // Moves the object by an offset added to its position.
    static Tween* MoveBy(Object& object, const Vec3& offset, const TweenOptions& options = {});
    // Turns the object to Euler angles, each the shorter way round.
    static Tween* RotateTo(Object& object, const Vec3& eulerDeg, const TweenOptions& options = {});
    // Turns the object by Euler angles added to its own (whole turns included).
    static Tween* RotateBy(Object& object, const Vec3& eulerDeg, const TweenOptions& options = {});
    // Scales the object to a local scale.
    static Tween* ScaleTo(Object& object, const Vec3& scale, const TweenOptions& options = {});
    // Stops every tween on the object where it stands, without completion messages.
    static void StopAll(Object& object);
    // Number of tweens still running on the object.
    static int CountRunning(const Object& object);

    // Starts the tween now: its clock begins and it replaces overlapping tweens of its kind. The factories
    // call it; a tween set up in a data file begins when it starts.
    void Begin();
    // Stops it where it stands, without the completion message.
    void Stop();
    // True until it ends or is stopped.
    bool running() const { return begun_ && !done_; }
    // Progress along the duration, 0..1 (0 during the delay).
    float progress() const;

    // Begins when it starts (if not yet begun); advances every frame.
    void Start();
    void Update();

private:
    static Tween* Make(Object& object, TweenKind kind, const Vec3& value, bool relative,
                       const TweenOptions& options);
    double Now() const;
    Vec3 Read() const;
    void Write(const Vec3& v);
    void Finish();

    bool begun_ = false;
    bool captured_ = false;
    bool done_ = false;
    double startTime_ = 0;
    Vec3 from_;
    Vec3 to_;
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::TweenKind, "Move", "Rotate", "Scale")
