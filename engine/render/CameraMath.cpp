/*
 * Builds a camera's view and projection matrices and converts points between world, viewport and
 * screen with them. Make fills a CameraProjection, and the conversions only read its two matrices
 * and pixel rectangle. The screen versions turn pixels into viewport fractions or back and leave
 * the matrix work to the viewport versions. Going back to the world relies on clip depth running
 * from -1 at the near plane to 1 at the far plane.
 */
#include "engine/render/CameraMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect ViewportPixelRect(const Rect& viewport, int screenWidth, int screenHeight) {
    const float w = static_cast<float>(std::max(screenWidth, 0));
    const float h = static_cast<float>(std::max(screenHeight, 0));
    // Edges are rounded, not widths, so viewports that share an edge neither overlap nor leave a
    // gap. On a screen 1001 pixels wide, 0 to 0.5 and 0.5 to 1 both round the shared edge 500.5 to
    // 501, giving widths of 501 and 500.
    const float x0 = std::round(Clamp01(viewport.x) * w);
    const float x1 = std::round(Clamp01(viewport.xMax()) * w);
    const float y0 = std::round(Clamp01(viewport.y) * h);
    const float y1 = std::round(Clamp01(viewport.yMax()) * h);
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Matrix4 ViewMatrix(const Vec3& position, const Quat& rotation) {
    // The inverse of a rigid placement: turn back, then translate back.
    const Quat inv = rotation.Inverse();
    // TRS rotates before it translates, so the offset must be -position already turned by the
    // inverse. An unrotated camera at z = -10 maps the world origin to view depth 10.
    return Matrix4::TRS(inv * -position, inv, Vec3::One());
}

CameraProjection CameraProjection::Make(const Vec3& position, const Quat& rotation, bool orthographic,
                                        float fieldOfView, float orthographicSize, float nearPlane,
                                        float farPlane, const Rect& pixelRect) {
    CameraProjection c;
    c.view = ViewMatrix(position, rotation);
    const float aspect = pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1.0f;
    c.projection = orthographic ? Matrix4::Orthographic(orthographicSize, aspect, nearPlane, farPlane)
                                : Matrix4::Perspective(fieldOfView, aspect, nearPlane, farPlane);
    c.pixelRect = pixelRect;
    return c;
}

Vec3 CameraProjection::position() const {
    // The camera sits at the origin of view space, so taking that origin back to the world gives
    // its position.
    return view.Inverse().MultiplyPoint3x4(Vec3::Zero());
}

Vec3 CameraProjection::forward() const {
    return view.Inverse().MultiplyVector(Vec3::Forward()).Normalized();
}

Vec3 CameraProjection::WorldToViewportPoint(const Vec3& world) const {
    const Vec3 v = view.MultiplyPoint3x4(world);
    const Vec4 clip = projection * Vec4(v, 1.0f);
    // In perspective, w is 0 for a point in the camera's own plane, which has no projection; the
    // viewport's centre stands in. Points behind the camera can still give x and y within 0..1, so
    // callers must check for a negative z.
    if (clip.w == 0) {
        return {0.5f, 0.5f, v.z};
    }
    return {(clip.x / clip.w + 1) * 0.5f, (clip.y / clip.w + 1) * 0.5f, v.z};
}

Vec3 CameraProjection::ViewportToScreenPoint(const Vec3& p) const {
    return {pixelRect.x + p.x * pixelRect.width, pixelRect.y + p.y * pixelRect.height, p.z};
}

Vec3 CameraProjection::ScreenToViewportPoint(const Vec3& p) const {
    // An empty rectangle divides by 1, which keeps the result finite.
    const float w = pixelRect.width > 0 ? pixelRect.width : 1.0f;
    const float h = pixelRect.height > 0 ? pixelRect.height : 1.0f;
    return {(p.x - pixelRect.x) / w, (p.y - pixelRect.y) / h, p.z};
}

Vec3 CameraProjection::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 CameraProjection::ViewportToWorldPoint(const Vec3& p) const {
    // Unproject the viewport point at the near and far clip depths, then walk that view-space line to the
    // depth asked for. This serves perspective and orthographic projections alike.
    const Matrix4 invProj = projection.Inverse();
    const float nx = p.x * 2 - 1;
    const float ny = p.y * 2 - 1;
    const Vec3 a = invProj.MultiplyPoint({nx, ny, -1});
    const Vec3 b = invProj.MultiplyPoint({nx, ny, 1});
    // a and b lie at the near and far depths. With near 1 and far 101, a depth of 26 gives t =
    // 0.25; depths outside the planes give t below 0 or above 1, which is why the lerp is
    // unclamped.
    const float t = b.z != a.z ? (p.z - a.z) / (b.z - a.z) : 0.0f;
    const Vec3 v = Vec3::LerpUnclamped(a, b, t);
    return view.Inverse().MultiplyPoint3x4(v);
}

Vec3 CameraProjection::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray CameraProjection::ViewportPointToRay(const Vec2& p) const {
    // Inverting the combined matrix takes both clip points straight to the world. Their difference
    // gives the direction, so perspective rays spread out and orthographic ones run parallel.
    const Matrix4 inv = viewProjection().Inverse();
    const float nx = p.x * 2 - 1;
    const float ny = p.y * 2 - 1;
    const Vec3 nearPoint = inv.MultiplyPoint({nx, ny, -1});
    const Vec3 farPoint = inv.MultiplyPoint({nx, ny, 1});
    return {nearPoint, (farPoint - nearPoint).Normalized()};
}

Ray CameraProjection::ScreenPointToRay(const Vec2& screen) const {
    // The depth passes through unused, since a ray needs only x and y.
    const Vec3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

} // namespace engine
