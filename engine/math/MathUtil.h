#pragma once
// Scalar helpers, rectangles, colours and rays with the engine's conventions (angles in degrees).

#include "engine/math/Vector.h"

#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
constexpr int ClampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Linear interpolation with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
constexpr float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}
// v wrapped into [0, length).
float Repeat(float v, float length);
// An angle wrapped into [0, 360).
float Repeat360(float deg);
// Shortest signed difference from a to b, degrees in [-180, 180].
float DeltaAngle(float a, float b);
// Interpolates angles along the shorter way round, t clamped.
float LerpAngle(float a, float b, float t);
// Moves v towards target by at most maxDelta.
float MoveTowards(float v, float target, float maxDelta);
// True when a and b differ by less than a relative epsilon scaled to their size (at least 8 * FLT_EPSILON).
bool Approximately(float a, float b);

// Critically damped smoothing towards target; velocity is carried between calls, smoothTime and dt in
// seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);

// An axis-aligned rectangle: origin at its minimum corner, in whatever units the caller uses (pixels,
// viewport fractions).
struct Rect {
    float x = 0;      // left edge
    float y = 0;      // bottom edge
    float width = 0;  // extent along x
    float height = 0; // extent along y

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges inclusive at the minimum, exclusive at the maximum.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Linear RGBA colour, each channel 0 to 1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    // Channels interpolated with t clamped.
    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        t = Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // From 8-bit channels.
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
};

// A half-line from origin along a unit direction.
struct Ray {
    Vec3 origin;    // start point, world metres
    Vec3 direction; // unit direction

    constexpr Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
