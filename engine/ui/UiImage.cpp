/*
 * Turns an image component into textured rectangles and quads. Emit asks the virtual GetSource for
 * a texture area, native size and borders, fits the rectangle if the aspect is to be kept, and
 * hands both to the simple, sliced or filled path. The same GetSource feeds PreferredSize and
 * SetNativeSize, so a subclass describes its image in one place. A false result means nothing is
 * drawn, while a true result with a null texture still draws plain colour.
 */
#include "engine/ui/UiImage.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <cmath>

namespace engine {

ROTOR_REFLECT_ABSTRACT(UiImage) {
    ROTOR_FIELD(type, "Simple, Sliced or Filled");
    ROTOR_FIELD(fillMethod, "cut of a Filled image: Horizontal, Vertical or Radial360");
    ROTOR_FIELD(fillAmount, "shown fraction of a Filled image, 0..1");
    ROTOR_FIELD(fillOrigin,
                "where the fill starts: 0 left/bottom, 1 right/top; radial 0 bottom 1 right 2 top 3 left");
    ROTOR_FIELD(fillClockwise, "direction of a radial sweep");
    ROTOR_FIELD(preserveAspect, "keeps the image's aspect ratio inside the rectangle");
}

ROTOR_REFLECT(UiSprite) {
    ROTOR_FIELD(atlas, "the sprite atlas (a resource path in data files)");
    ROTOR_FIELD(spriteName, "the sprite shown; empty draws plain colour");
}

ROTOR_REFLECT(UiTexture) {
    ROTOR_FIELD(texture, "the image (a resource path in data files); none draws plain colour");
    ROTOR_FIELD(uvRect, "texture area shown, 0..1");
}

namespace {

// The largest rectangle of the given aspect (width / height) inside r, keeping r's pivot point in place.
Rect FitAspect(const Rect& r, Vec2 pivot, float aspect) {
    Rect out = r;
    if (r.height <= 0 || aspect <= 0) {
        return out;
    }
    // Only the dimension that is too long shrinks, and the pivot shares out the freed space. A 200
    // by 100 rectangle with aspect 1 becomes 100 wide; with pivot x 0.5 it moves right by 50.
    if (r.width / r.height > aspect) {
        out.width = r.height * aspect;
        out.x += (r.width - out.width) * pivot.x;
    } else {
        out.height = r.width / aspect;
        out.y += (r.height - out.height) * pivot.y;
    }
    return out;
}

} // namespace

// The base class has no image of its own, so it draws nothing and has no preferred size until a
// subclass overrides this.
bool UiImage::GetSource(UiImageSource&) const {
    return false;
}

void UiImage::SetNativeSize() {
    UiImageSource src;
    // Plain colour has no native size, so the rectangle then stays as it is instead of collapsing
    // to zero.
    if (GetSource(src) && src.pixelSize.x > 0 && src.pixelSize.y > 0) {
        rect().SetSize(src.pixelSize);
    }
}

bool UiImage::PreferredSize(UiSystem&, Vec2& size) const {
    UiImageSource src;
    // On false, size is left untouched, so the caller must not read it.
    if (!GetSource(src) || src.pixelSize.x <= 0 || src.pixelSize.y <= 0) {
        return false;
    }
    size = src.pixelSize;
    return true;
}

void UiImage::Emit(UiDrawContext& ctx) const {
    UiImageSource src;
    if (!GetSource(src)) {
        return;
    }
    Rect r = ctx.rect.localRect();
    // Sliced images skip the fit because their borders already keep their shape while the middle
    // stretches. The size test also prevents a division by zero.
    if (preserveAspect && type != UiImageType::Sliced && src.pixelSize.x > 0 && src.pixelSize.y > 0) {
        r = FitAspect(r, ctx.rect.pivot, src.pixelSize.x / src.pixelSize.y);
    }
    switch (type) {
    case UiImageType::Simple:
        ctx.AddRect(r, src.texture, src.uv);
        break;
    case UiImageType::Sliced:
        EmitSliced(ctx, src, r);
        break;
    case UiImageType::Filled:
        EmitFilled(ctx, src, r);
        break;
    }
}

void UiImage::EmitSliced(UiDrawContext& ctx, const UiImageSource& src, const Rect& r) const {
    const Vec4& b = src.border;
    // Borders shrink together when the rectangle is smaller than both.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
    // Each axis shrinks on its own: borders of 20 and 20 in a 30-unit side scale by 0.75 to 15
    // each, leaving no middle. The second test keeps the divisor above zero.
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {r.x, r.x + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
    const float ys[4] = {r.y, r.y + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
    // Texture units per source pixel. The uv cuts use the full border, not the shrunk one, so a
    // squeezed border still shows all of its pixels.
    float du = src.pixelSize.x > 0 ? src.uv.width / src.pixelSize.x : 0;
    float dv = src.pixelSize.y > 0 ? src.uv.height / src.pixelSize.y : 0;
    const float us[4] = {src.uv.x, src.uv.x + b.x * du, src.uv.xMax() - b.z * du, src.uv.xMax()};
    const float vs[4] = {src.uv.y, src.uv.y + b.y * dv, src.uv.yMax() - b.w * dv, src.uv.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // A zero border or a squeezed-out middle gives an empty column or row, which needs no
            // rectangle.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) {
                continue;
            }
            ctx.AddRect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, src.texture,
                        {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
        }
    }
}

void UiImage::EmitFilled(UiDrawContext& ctx, const UiImageSource& src, const Rect& r) const {
    float amount = Clamp01(fillAmount);
    if (!(amount > 0)) { // also a NaN from a bad data file
        return;
    }
    const Rect& uv = src.uv;
    if (fillMethod == UiFillMethod::Horizontal) {
        // The rectangle and its uv are cut by the same fraction from the same side, so the image
        // is revealed rather than squeezed. At 0.25 from the right, a 200-unit width shows its
        // last 50 units. An origin other than 1 counts as left.
        bool fromRight = fillOrigin == 1;
        Rect part{fromRight ? r.xMax() - r.width * amount : r.x, r.y, r.width * amount, r.height};
        Rect partUv{fromRight ? uv.xMax() - uv.width * amount : uv.x, uv.y, uv.width * amount, uv.height};
        ctx.AddRect(part, src.texture, partUv);
        return;
    }
    if (fillMethod == UiFillMethod::Vertical) {
        bool fromTop = fillOrigin == 1;
        Rect part{r.x, fromTop ? r.yMax() - r.height * amount : r.y, r.width, r.height * amount};
        Rect partUv{uv.x, fromTop ? uv.yMax() - uv.height * amount : uv.y, uv.width, uv.height * amount};
        ctx.AddRect(part, src.texture, partUv);
        return;
    }
    // Radial: four quarters around the centre, each from one edge's midpoint to the next, swept in turn.
    // Directions of the edge midpoints, counter-clockwise: bottom, right, top, left.
    static const Vec2 kDirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // Wraps an out-of-range origin into 0..3, negative ones included, since % keeps the sign: -1
    // becomes 3 and 5 becomes 1.
    int k = ((fillOrigin % 4) + 4) % 4;
    const Vec2 c{0.5f, 0.5f};
    auto toLocal = [&](Vec2 n) { return Vec2{r.x + n.x * r.width, r.y + n.y * r.height}; };
    for (int q = 0; q < 4; ++q) {
        // The directions are listed counter-clockwise, so a clockwise sweep steps back by one;
        // adding 3 does that without going negative.
        int next = fillClockwise ? (k + 3) % 4 : (k + 1) % 4;
        // The share of this quarter that is swept. An amount of 0.6 gives 2.4 quarters: 1, 1, 0.4,
        // and then 0, which ends the loop.
        float f = Clamp01(amount * 4 - static_cast<float>(q));
        if (f <= 0) {
            break;
        }
        // The quarter is spanned by the half-axis where the sweep enters (e1) and the one where it
        // leaves (e2). Starting at the bottom and going clockwise, these point down and left, so
        // the first quarter is the lower left.
        Vec2 e1 = kDirs[k] * 0.5f;
        Vec2 e2 = kDirs[next] * 0.5f;
        Vec2 far = c + e1 + e2;
        Rect nq{std::fmin(c.x, far.x), std::fmin(c.y, far.y), 0.5f, 0.5f}; // the quarter, 0..1 of the rect
        Rect quv{uv.x + nq.x * uv.width, uv.y + nq.y * uv.height, uv.width * 0.5f, uv.height * 0.5f};
        // A finished quarter is a plain rectangle, which also keeps the tangent below away from 90
        // degrees.
        if (f >= 1) {
            Vec2 lo = toLocal({nq.x, nq.y});
            ctx.AddRect({lo.x, lo.y, r.width * 0.5f, r.height * 0.5f}, src.texture, quv);
        } else {
            // The swept part of the quarter in its (e1, e2) frame: a triangle up to 45 degrees, then a quad.
            float tanA = std::tan(f * kPi * 0.5f);
            Vec2 uvs[4];
            if (tanA <= 1) {
                // Up to 45 degrees the sweep line leaves through the side opposite the centre, so
                // the shape has three corners and the last is repeated to fill four points. For a
                // share of 0.4 the angle is 36 degrees and tanA about 0.73.
                uvs[0] = {0, 0};
                uvs[1] = {1, 0};
                uvs[2] = {1, tanA};
                uvs[3] = {1, tanA};
            } else {
                uvs[0] = {0, 0};
                uvs[1] = {1, 0};
                uvs[2] = {1, 1};
                uvs[3] = {1 / tanA, 1};
            }
            Vec2 pts[4];
            for (int i = 0; i < 4; ++i) {
                pts[i] = toLocal(c + e1 * uvs[i].x + e2 * uvs[i].y);
            }
            // Same turning sense as an upright rectangle's corners (bottom-left, top-left, top-right, ...).
            float area = 0;
            for (int i = 0; i < 4; ++i) {
                const Vec2& a = pts[i];
                const Vec2& b = pts[(i + 1) % 4];
                area += a.x * b.y - b.x * a.y;
            }
            // The sum is twice the signed area, positive for counter-clockwise corners. Swapping
            // the second and fourth reverses the turn and keeps the first corner at the centre.
            if (area > 0) {
                std::swap(pts[1], pts[3]);
            }
            ctx.AddQuad(pts, src.texture, quv);
        }
        k = next;
    }
}

const Sprite* UiSprite::sprite() const {
    if (!atlas || spriteName.empty()) {
        return nullptr;
    }
    const Sprite* s = atlas->Find(spriteName);
    // Drawing and measuring both come through here, so without the remembered name a missing
    // sprite would log again at each call.
    if (s == nullptr && reported_ != spriteName) {
        reported_ = spriteName;
        Log::Error("UiSprite on \"" + name() + "\": the atlas \"" + atlas->path + "\" has no sprite \"" +
                   spriteName + "\"");
    }
    return s;
}

bool UiSprite::GetSource(UiImageSource& out) const {
    // An empty name asks for plain colour and succeeds even without an atlas; a name that cannot
    // be resolved returns false and draws nothing.
    if (spriteName.empty()) {
        out = {};
        return true;
    }
    const Sprite* s = sprite();
    if (s == nullptr || !atlas->texture) {
        return false;
    }
    // A borrowed pointer: the atlas's own handle keeps the texture alive, so the source must not
    // outlive it.
    out.texture = atlas->texture.get();
    out.uv = atlas->UvOf(*s);
    out.pixelSize = {s->rect.width, s->rect.height};
    out.border = s->border;
    return true;
}

bool UiTexture::GetSource(UiImageSource& out) const {
    out = {};
    out.texture = texture.get();
    out.uv = uvRect;
    if (texture) {
        // The native size covers only the shown area: a 512-pixel-wide texture with a uv width of
        // 0.5 counts as 256.
        out.pixelSize = {static_cast<float>(texture->width()) * uvRect.width,
                         static_cast<float>(texture->height()) * uvRect.height};
    }
    return true;
}

} // namespace engine
