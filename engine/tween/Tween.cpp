/*
 * Animates an object's position, rotation or scale from a captured start to a target. The
 * factories go through Make, which fills in a component and calls Begin; Update then waits out the
 * delay, captures both ends once, writes the eased value and finally calls Finish. The flags
 * begun_, captured_ and done_ only ever go from false to true, so a tween runs once and cannot be
 * started again.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <vector>

namespace engine {

ROTOR_REFLECT(Tween) {
    ROTOR_FIELD(kind, "Move, Rotate or Scale");
    ROTOR_FIELD(value, "target (metres, degrees or scale), or the amount added when relative");
    ROTOR_FIELD(relative, "value is added to the start value");
    ROTOR_FIELD(local, "moves and turns in the parent's space instead of the world's");
    ROTOR_FIELD(axes, "axis bits that change: 1 x, 2 y, 4 z");
    ROTOR_FIELD(duration, "seconds from start to end");
    ROTOR_FIELD(delay, "seconds before it starts");
    ROTOR_FIELD(ease, "easing curve");
    ROTOR_FIELD(ignoreTimeScale, "runs in unscaled time");
    ROTOR_FIELD(onComplete, "message delivered when it ends");
    ROTOR_FIELD(onCompleteTarget, "receiver of the message; unset: the tweened object");
    ROTOR_METHOD(Begin);
    ROTOR_METHOD(Stop);
}

Tween* Tween::Make(Object& object, TweenKind kind, const Vec3& value, bool relative,
                   const TweenOptions& options) {
    auto* t = object.AddComponent<Tween>();
    t->kind = kind;
    t->value = value;
    t->relative = relative;
    t->local = options.local;
    t->axes = options.axes;
    t->duration = options.duration;
    t->delay = options.delay;
    t->ease = options.ease;
    t->ignoreTimeScale = options.ignoreTimeScale;
    t->onComplete = options.onComplete;
    t->onCompleteTarget = options.onCompleteTarget;
    // Must come after the fields are set: Begin picks the clock by ignoreTimeScale and finds the
    // tweens to replace by kind and axes.
    t->Begin();
    return t;
}

Tween* Tween::MoveTo(Object& object, const Vec3& position, const TweenOptions& options) {
    return Make(object, TweenKind::Move, position, false, options);
}

Tween* Tween::MoveBy(Object& object, const Vec3& offset, const TweenOptions& options) {
    return Make(object, TweenKind::Move, offset, true, options);
}

Tween* Tween::RotateTo(Object& object, const Vec3& eulerDeg, const TweenOptions& options) {
    return Make(object, TweenKind::Rotate, eulerDeg, false, options);
}

Tween* Tween::RotateBy(Object& object, const Vec3& eulerDeg, const TweenOptions& options) {
    return Make(object, TweenKind::Rotate, eulerDeg, true, options);
}

Tween* Tween::ScaleTo(Object& object, const Vec3& scale, const TweenOptions& options) {
    return Make(object, TweenKind::Scale, scale, false, options);
}

void Tween::StopAll(Object& object) {
    std::vector<Tween*> tweens;
    object.GetComponents(tweens);
    for (Tween* t : tweens) {
        t->Stop();
    }
}

int Tween::CountRunning(const Object& object) {
    std::vector<Tween*> tweens;
    object.GetComponents(tweens);
    int n = 0;
    for (const Tween* t : tweens) {
        n += t->running() ? 1 : 0;
    }
    return n;
}

double Tween::Now() const {
    const TimeState& t = world().time();
    return ignoreTimeScale ? t.unscaledTime : t.time;
}

void Tween::Begin() {
    // Start calls this too; the early return keeps a factory-made tween on the clock of its first
    // call.
    if (begun_) {
        return;
    }
    begun_ = true;
    startTime_ = Now();
    std::vector<Tween*> others;
    gameObject().GetComponents(others);
    for (Tween* other : others) {
        // One shared axis is enough to stop the whole other tween: a new one on y (2) ends a
        // running one on x and y (3), x included, and its completion message is not sent.
        if (other != this && other->running() && other->kind == kind && (other->axes & axes) != 0) {
            other->Stop();
        }
    }
}

void Tween::Stop() {
    if (done_) {
        return;
    }
    done_ = true;
    // Marks a tween stopped before it began as begun, so a later Start cannot set its clock or
    // replace others.
    begun_ = true;
    world().Destroy(this);
}

float Tween::progress() const {
    if (!begun_ || done_) {
        // A stopped tween reports 1 as well, however far it got.
        return done_ ? 1.0f : 0.0f;
    }
    if (duration <= 0) {
        return Now() - startTime_ >= delay ? 1.0f : 0.0f;
    }
    // Linear time, before easing: with delay 1 and duration 2, 2 s after Begin gives 0.5. The
    // clamp holds it at 0 during the delay.
    return Clamp01(static_cast<float>((Now() - startTime_ - delay) / duration));
}

void Tween::Start() {
    Begin();
}

Vec3 Tween::Read() const {
    const Transform& t = transform();
    switch (kind) {
    case TweenKind::Move:
        return local ? t.localPosition() : t.position();
    case TweenKind::Rotate:
        return local ? t.localEulerAngles() : t.eulerAngles();
    case TweenKind::Scale:
        // Scale is always the local one, whatever the local flag says.
        return t.localScale();
    }
    return {};
}

void Tween::Write(const Vec3& v) {
    // Reads the value afresh on each write, so axes outside the mask keep what other tweens or
    // code gave them. With axes 5, x and z are written and y stays.
    Vec3 cur = Read();
    for (int i = 0; i < 3; ++i) {
        if ((axes & (1 << i)) != 0) {
            cur[i] = v[i];
        }
    }
    Transform& t = transform();
    switch (kind) {
    case TweenKind::Move:
        local ? t.SetLocalPosition(cur) : t.SetPosition(cur);
        break;
    case TweenKind::Rotate:
        local ? t.SetLocalEulerAngles(cur) : t.SetEulerAngles(cur);
        break;
    case TweenKind::Scale:
        t.SetLocalScale(cur);
        break;
    }
}

void Tween::Update() {
    if (!running()) {
        return;
    }
    double elapsed = Now() - startTime_ - delay;
    if (elapsed < 0) {
        return;
    }
    // Captured on the first update past the delay, not in Begin, so movement during the delay
    // counts towards the start value.
    if (!captured_) {
        captured_ = true;
        from_ = Read();
        for (int i = 0; i < 3; ++i) {
            if (relative) {
                to_[i] = from_[i] + value[i];
            } else if (kind == TweenKind::Rotate) {
                // The target is stored as start plus shortest turn: from 350 to 10 degrees, to_
                // becomes 370, so the blend goes 20 degrees forward and not 340 back. A relative
                // turn skips this, which keeps whole turns.
                to_[i] = from_[i] + DeltaAngle(from_[i], value[i]);
            } else {
                to_[i] = value[i];
            }
        }
    }
    if (!(elapsed < duration)) { // a zero or NaN duration ends at once
        Write(to_);
        Finish();
        return;
    }
    float f = EvaluateEase(ease, static_cast<float>(elapsed / duration));
    // An f above 1 carries the value beyond to_, which is how overshooting curves show.
    Write(from_ + (to_ - from_) * f);
}

void Tween::Finish() {
    // Set before the message goes out, so a receiver that starts or counts tweens on this object
    // no longer finds this one running.
    done_ = true;
    world().Destroy(this);
    if (onComplete.empty()) {
        return;
    }
    Object* receiver = onCompleteTarget.Get();
    if (receiver == nullptr) {
        // A null receiver has two causes. A non-zero index means one was set but is gone, so the
        // message is dropped; index 0 means none was set, and the tweened object gets it.
        if (onCompleteTarget.id().index != 0) {
            Log::Warning("Tween on \"" + name() + "\": the receiver of " + onComplete + " no longer exists");
            return;
        }
        receiver = &gameObject();
    }
    receiver->SendMessage(onComplete);
}

} // namespace engine
