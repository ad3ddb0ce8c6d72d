#pragma once
// Projections between world, viewport and screen for one camera. The renderer draws with exactly these
// matrices and this pixel rectangle, and the camera component answers the game's queries with the same code,
// so a point the game projects lands on the pixel that shows it.
//
// Screen points are pixels from the bottom-left of the screen; viewport points are fractions (0..1) of the
// camera's own rectangle; the z of both is the distance in metres in front of the camera along its view axis.

#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4.h"

namespace engine {

// The integer pixel rectangle a viewport (fractions of the screen, clamped to 0..1) covers on a screen of the
// given size; edges are rounded to the nearest pixel boundary.
Rect ViewportPixelRect(const Rect& viewport, int screenWidth, int screenHeight);

// View matrix (world to the camera's left-handed, +z forward view space) of a camera at position with
// rotation.
Matrix4 ViewMatrix(const Vec3& position, const Quat& rotation);

struct CameraProjection {
    Matrix4 view;       // world to view space
    Matrix4 projection; // view space to clip space (Matrix4::Perspective or Orthographic)
    Rect pixelRect;     // pixels of the screen the camera draws into

    // A perspective (fieldOfView degrees, vertical) or orthographic (orthographicSize = half height, metres)
    // camera; its aspect comes from the pixel rectangle.
    static CameraProjection Make(const Vec3& position, const Quat& rotation, bool orthographic,
                                 float fieldOfView, float orthographicSize, float nearPlane, float farPlane,
                                 const Rect& pixelRect);

    // World to clip space.
    Matrix4 viewProjection() const { return projection * view; }
    // Camera position in the world, metres.
    Vec3 position() const;
    // Unit direction of the camera's +z in the world.
    Vec3 forward() const;

    // World point to screen pixels; z is metres in front of the camera.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // World point to viewport fractions; z is metres in front of the camera.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    // Screen pixels and a depth (metres) to a world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // Viewport fractions and a depth (metres) to a world point.
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    // Screen pixels to viewport fractions; z passes through.
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    // Viewport fractions to screen pixels; z passes through.
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // Ray from the near plane through a screen point (pixels), unit direction.
    Ray ScreenPointToRay(const Vec2& screen) const;
    // Ray from the near plane through a viewport point (fractions), unit direction.
    Ray ViewportPointToRay(const Vec2& viewport) const;
};

} // namespace engine
