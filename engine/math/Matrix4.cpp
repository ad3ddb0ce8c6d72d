/*
 * Builds and applies 4x4 float transforms for column vectors, stored column by column. Products
 * therefore apply the right-hand matrix first. Both projections map the near plane to depth -1 and
 * the far plane to +1, with +z pointing forward. The functions return new values and leave their
 * operands unchanged, so a result may be assigned back to an input.
 */
#include "engine/math/Matrix4.h"

#include "engine/math/MathUtil.h"

#include <cmath>

namespace engine {

Matrix4 Matrix4::TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Matrix4 out;
    // Each of the first three columns is where an axis lands after scaling and then rotating. With
    // no rotation and s.x = 2, the first column is (2, 0, 0).
    Vec3 cx = r * Vec3(s.x, 0, 0);
    Vec3 cy = r * Vec3(0, s.y, 0);
    Vec3 cz = r * Vec3(0, 0, s.z);
    float cols[4][3] = {{cx.x, cx.y, cx.z}, {cy.x, cy.y, cy.z}, {cz.x, cz.y, cz.z}, {t.x, t.y, t.z}};
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 3; ++row) {
            out.At(row, c) = cols[c][row];
        }
        // The bottom row is 0 0 0 1, which keeps w at 1 for points and is what MultiplyPoint3x4
        // relies on.
        out.At(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return out;
}

Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Matrix4 p;
    // cot scales y so that the upper edge of the view lands on 1; at 90 degrees it is 1. The
    // aspect must not be zero, and n and f must differ.
    float cot = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    p.At(0, 0) = cot / aspect;
    p.At(1, 1) = cot;
    // With n = 1 and f = 3 these two entries are 2 and -3. A point at z = 1 gives -1 / 1 = -1, and
    // one at z = 3 gives 3 / 3 = 1.
    p.At(2, 2) = (f + n) / (f - n);
    p.At(2, 3) = -2.0f * f * n / (f - n);
    // Copies z into w, so the later division by w shrinks distant things. The zero below keeps any
    // constant out of w.
    p.At(3, 2) = 1.0f;
    p.At(3, 3) = 0.0f;
    return p;
}

Matrix4 Matrix4::Orthographic(float halfHeight, float aspect, float n, float f) {
    Matrix4 p;
    // The visible half-width is halfHeight * aspect: with 5 and 2, x = 10 lands on 1.
    p.At(0, 0) = 1.0f / (halfHeight * aspect);
    p.At(1, 1) = 1.0f / halfHeight;
    // Depth is linear here: n = 1 and f = 3 give 1 and -2, so z = 1 maps to -1 and z = 3 to 1,
    // with no division by w.
    p.At(2, 2) = 2.0f / (f - n);
    p.At(2, 3) = -(f + n) / (f - n);
    return p;
}

namespace {

// One element of a product: a row of a times a column given by its four values, summed from the left.
float RowTimesColumn(const Matrix4& a, int row, const float column[4]) {
    // operator* and ProductTranslation both sum here in the same order, so the shortcut rounds as
    // the full product does.
    float s = 0;
    for (int k = 0; k < 4; ++k) {
        s += a.At(row, k) * column[k];
    }
    return s;
}

} // namespace

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            // A column of o is four consecutive floats, so its address can be passed without
            // copying.
            r.At(row, c) = RowTimesColumn(*this, row, &o.m[c * 4]);
        }
    }
    return r;
}

Vec3 Matrix4::ProductTranslation(const Vec3& t) const {
    // TRS puts the translation and a 1 in its last column.
    const float column[4] = {t.x, t.y, t.z, 1.0f};
    // Gives the translation of *this * TRS(t, r, s), whatever r and s are, with 12 multiplications
    // where the full product takes 64.
    return {RowTimesColumn(*this, 0, column), RowTimesColumn(*this, 1, column),
            RowTimesColumn(*this, 2, column)};
}

Vec4 Matrix4::operator*(const Vec4& v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
            At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

Vec3 Matrix4::MultiplyPoint(const Vec3& p) const {
    Vec4 r = *this * Vec4(p, 1.0f);
    // The division matters for projections. When w is 0, as for a point in the camera plane of
    // Perspective, there is no finite image and the undivided values are returned.
    return r.w != 0 ? Vec3(r.x / r.w, r.y / r.w, r.z / r.w) : Vec3(r.x, r.y, r.z);
}

Vec3 Matrix4::MultiplyPoint3x4(const Vec3& p) const {
    // Skips the bottom row and the division, so it matches MultiplyPoint only when that row is 0 0
    // 0 1. Perspective matrices need MultiplyPoint.
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

Vec3 Matrix4::MultiplyVector(const Vec3& v) const {
    // Leaves out the fourth column, so directions and offsets are rotated and scaled but not
    // moved.
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4 Matrix4::Transpose() const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r.At(row, c) = At(c, row);
        }
    }
    return r;
}

Matrix4 Matrix4::Inverse() const {
    // Cofactor expansion (the MESA gluInvertMatrix layout, column-major).
    const float* a = m;
    // Collects the cofactors already transposed and not yet divided. For scale 2 on all three
    // axes, inv[0] is 2 * 2 * 1 = 4.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Multiplies the first column of the matrix by the first row of inv, reusing cofactors already
    // computed. In the scale-2 case this is 2 * 4 = 8, and inv[0] / det is 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A matrix that flattens space, such as one with a zero scale, has no inverse, and the caller
    // gets the identity with no other sign. The test is for exact zero, so nearly flat matrices go
    // on and yield very large entries.
    if (det == 0) {
        return Identity();
    }
    Matrix4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = inv[i] / det;
    }
    return r;
}

} // namespace engine
