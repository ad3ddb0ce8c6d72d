/*
 * Composes, inverts and builds the 2D maps between UI spaces, turns a text anchor into fractions,
 * and sends the messages of UI events. The map functions are plain arithmetic and keep no state.
 * Delivery checks the method name, then settles the receiver, then picks the argument, so an early
 * return leaves nothing sent.
 */
#include "engine/ui/UiCommon.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

UiAffine UiAffine::operator*(const UiAffine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool UiAffine::Invert(UiAffine& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) {
        return false;
    }
    float inv = 1.0f / det;
    UiAffine r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // The inverse shift is the old one sent through the inverted axes and negated: scale 2 with
    // shift 10 becomes scale 0.5 with shift -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    out = r;
    return true;
}

float UiAffine::ScaleX() const {
    return std::sqrt(a * a + b * b);
}

UiAffine UiAffine::FromLocal(const Transform& t, Vec2 extra) {
    const Vec3& s = t.localScale();
    Vec3 x = t.localRotation() * Vec3{s.x, 0, 0};
    Vec3 y = t.localRotation() * Vec3{0, s.y, 0};
    const Vec3& p = t.localPosition();
    return {x.x, x.y, y.x, y.y, p.x + extra.x, p.y + extra.y};
}

Vec2 AlignmentFraction(TextAnchor anchor) {
    // Anchors count row by row from the upper left, while y runs up: value 5 is column 2, row 1,
    // giving {1, 0.5}.
    int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

ROTOR_REFLECT_STRUCT(UiEventTarget) {
    ROTOR_FIELD(target, "receiver of the message; unset means the sender's own object");
    ROTOR_FIELD(method, "method name called on every component of the receiver");
    ROTOR_FIELD(argument, "what the message carries: None, Sender, Text or Value");
    ROTOR_FIELD(text, "the argument when argument is Text");
}

void UiEventTarget::Deliver(Object& sender, const Variant& value) const {
    if (method.empty()) {
        Log::Error("UI event of \"" + sender.name() + "\": a message target has no method name");
        return;
    }
    Object* receiver = target.Get();
    if (receiver == nullptr) {
        // A nonzero index means a receiver was set but is gone; only a target left unset falls
        // back to the sender.
        if (target.id().index != 0) {
            Log::Warning("UI event of \"" + sender.name() + "\": the receiver of " + method +
                         " no longer exists");
            return;
        }
        receiver = &sender;
    }
    switch (argument) {
    case UiArgument::None:
        receiver->SendMessage(method);
        break;
    case UiArgument::Sender:
        receiver->SendMessage(method, static_cast<EngineObject*>(&sender));
        break;
    case UiArgument::Text:
        receiver->SendMessage(method, text);
        break;
    case UiArgument::Value:
        receiver->SendMessage(method, value);
        break;
    }
}

} // namespace engine
