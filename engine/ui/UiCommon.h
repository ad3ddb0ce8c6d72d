#pragma once
// Pieces shared by the UI toolkit: 2D affine maps from UI spaces to screen pixels, alignment fractions, and
// the message target that buttons and sliders notify by method name.

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/math/MathUtil.h"
#include "engine/render/TextMesh.h"

#include <string>

namespace engine {

// A 2D affine map p' = (a x + c y + tx, b x + d y + ty), from a UI space (UI units) to screen pixels or to
// another UI space. Depth (z) plays no part: the UI is seen straight on.
struct UiAffine {
    float a = 1;  // x of the image of the x axis
    float b = 0;  // y of the image of the x axis
    float c = 0;  // x of the image of the y axis
    float d = 1;  // y of the image of the y axis
    float tx = 0; // x of the image of the origin
    float ty = 0; // y of the image of the origin

    // Maps a point.
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Maps a direction or displacement (no translation).
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // This map applied after o.
    UiAffine operator*(const UiAffine& o) const;
    // The inverse map; false (out untouched) when the map squashes space flat (a zero scale).
    bool Invert(UiAffine& out) const;
    // How many units of the target one unit along x becomes (the length of the image of the x axis).
    float ScaleX() const;

    static UiAffine Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Where a transform's local space sits in its parent's: the local rotation and scale seen along z, then a
    // shift by the local position's x and y plus extra (the anchor reference point of a rectangle).
    static UiAffine FromLocal(const Transform& t, Vec2 extra = {});
};

// An anchor (where content sits inside a rectangle) as fractions of the rectangle: x 0 left, 0.5 centre,
// 1 right; y 0 bottom, 0.5 middle, 1 top.
Vec2 AlignmentFraction(TextAnchor anchor);

// What a UI message carries to its receiver.
enum class UiArgument {
    None,   // nothing
    Sender, // the scene object that raised the event (the button's or slider's object)
    Text,   // the target's text
    Value   // the event's own value: true/false for press and release, the slider's value (0..1)
};

// A message by method name to a scene object, raised by a UI event.
struct UiEventTarget {
    ROTOR_STRUCT(UiEventTarget)
    Ref<Object> target;                     // receiver; left unset, the sender's own object receives it
    std::string method;                     // name of the method called on every component of the receiver
    UiArgument argument = UiArgument::None; // what the message carries
    std::string text;                       // the argument when argument is Text

    // Delivers the message; value is the event's own value. A missing method name, a receiver that no longer
    // exists or a receiver without the method is logged.
    void Deliver(Object& sender, const Variant& value = {}) const;
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::UiArgument, "None", "Sender", "Text", "Value")
