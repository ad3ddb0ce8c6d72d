#pragma once
// 4x4 matrices, column-major (m[column * 4 + row]) so they upload to OpenGL as they are.

#include "engine/math/Quat.h"

namespace engine {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return {}; }
    // Translation, rotation and scale applied to a point as scale first, then rotation, then translation.
    static Matrix4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    // Perspective for the engine's forward +z view space: view z in [near, far] maps to clip depth [-1, 1].
    static Matrix4 Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane);
    // Orthographic with half-height halfHeight metres and the same depth mapping as Perspective.
    static Matrix4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
    Matrix4 operator*(const Matrix4& o) const;
    // The translation column of this * TRS(t, r, s) for any r and s, bit for bit as the whole product
    // gives it, without the rest of the product.
    Vec3 ProductTranslation(const Vec3& t) const;
    // Full projective transform of a point (divides by w).
    Vec3 MultiplyPoint(const Vec3& p) const;
    // Affine transform of a point (ignores the bottom row).
    Vec3 MultiplyPoint3x4(const Vec3& p) const;
    Vec3 MultiplyVector(const Vec3& v) const;
    Vec4 operator*(const Vec4& v) const;
    // General inverse; a singular matrix gives identity.
    Matrix4 Inverse() const;
    Matrix4 Transpose() const;
};

} // namespace engine
