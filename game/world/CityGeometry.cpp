#include "game/world/CityGeometry.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kFacadeMetres = 14; // one facade texture repeat: four bays by four floors of 3.5 m
constexpr float kRoadRepeat = 20;   // street texture repeat along the street, m
constexpr float kWaterRepeat = 60;  // water texture repeat, m
constexpr float kQuayBottom = -9;   // quay walls reach this far down, below every water surface, m
const Color kQuay{0.55f, 0.53f, 0.50f};
const Color kBark{0.36f, 0.27f, 0.19f};

class Builder {
public:
    explicit Builder(const CityPlan& plan) : plan_(plan) {
        const int t = plan.tilesPerSide;
        geometry_.tiles.resize(static_cast<size_t>(t * t + 1));
        half_ = plan.params.citySize * 0.5f;
        tile_ = plan.params.citySize / static_cast<float>(t);
        for (int i = 0; i <= t; ++i) {
            lines_.push_back(-half_ + tile_ * static_cast<float>(i));
        }
    }

    CityGeometry Run() {
        for (const CityFlat& f : plan_.flats) {
            Flat(f);
        }
        for (const GroundRect& l : plan_.land) {
            Quays(l);
        }
        for (const CityBox& b : plan_.boxes) {
            Box(b);
        }
        for (const CityGable& g : plan_.gables) {
            Gable(g);
        }
        for (const CityTree& t : plan_.trees) {
            Tree(t);
        }
        for (const CityBeam& b : plan_.beams) {
            At(b.center.x, b.center.z, CitySurface::Plain)
                .AddOrientedBox(b.center, b.size, Quat::Euler(b.euler), b.color);
        }
        return std::move(geometry_);
    }

private:
    MeshBuffer& At(float x, float z, CitySurface s) {
        const int t = CityTileIndex(plan_, x, z);
        const size_t index = t < 0 ? geometry_.tiles.size() - 1 : static_cast<size_t>(t);
        return geometry_.tiles[index][static_cast<size_t>(s)];
    }

    // Cuts [a0, a1] at the tile lines that cross it.
    std::vector<float> Cuts(float a0, float a1) const {
        std::vector<float> out{a0};
        for (float l : lines_) {
            if (l > a0 && l < a1) {
                out.push_back(l);
            }
        }
        out.push_back(a1);
        return out;
    }

    void Flat(const CityFlat& f) {
        const std::vector<float> xs = Cuts(f.rect.x0, f.rect.x1);
        const std::vector<float> zs = Cuts(f.rect.z0, f.rect.z1);
        for (size_t b = 0; b + 1 < zs.size(); ++b) {
            for (size_t a = 0; a + 1 < xs.size(); ++a) {
                Piece(f, xs[a], zs[b], xs[a + 1], zs[b + 1]);
            }
        }
    }

    void Piece(const CityFlat& f, float x0, float z0, float x1, float z1) {
        MeshBuffer& out = At((x0 + x1) * 0.5f, (z0 + z1) * 0.5f, f.surface);
        const float y = f.y;
        const Vec3 corners[4] = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
        if (f.surface == CitySurface::Road) {
            // u runs across the street from kerb to kerb, v along it.
            if (f.roadAlongX) {
                const float v0 = x0 / kRoadRepeat;
                const float v1 = x1 / kRoadRepeat;
                const float u0 = (z0 - f.rect.z0) / f.rect.depth();
                const float u1 = (z1 - f.rect.z0) / f.rect.depth();
                out.AddQuad(corners, Vec3::Up(), f.color, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
            } else {
                const float v0 = z0 / kRoadRepeat;
                const float v1 = z1 / kRoadRepeat;
                const float u0 = (x0 - f.rect.x0) / f.rect.width();
                const float u1 = (x1 - f.rect.x0) / f.rect.width();
                out.AddQuad(corners, Vec3::Up(), f.color, {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
            }
            return;
        }
        const float k = f.surface == CitySurface::Water ? 1 / kWaterRepeat : 0;
        out.AddQuad(corners, Vec3::Up(), f.color,
                    {{x0 * k, z0 * k}, {x0 * k, z1 * k}, {x1 * k, z1 * k}, {x1 * k, z0 * k}});
    }

    // The sides of a land piece from road level down below the water: quays where it meets water.
    void Quays(const GroundRect& l) {
        struct Side {
            Vec3 a, b, normal;
        };
        const Side sides[] = {{{l.x0, 0, l.z0}, {l.x1, 0, l.z0}, Vec3::Back()},
                              {{l.x1, 0, l.z0}, {l.x1, 0, l.z1}, Vec3::Right()},
                              {{l.x1, 0, l.z1}, {l.x0, 0, l.z1}, Vec3::Forward()},
                              {{l.x0, 0, l.z1}, {l.x0, 0, l.z0}, Vec3::Left()}};
        const float e = plan_.params.groundExtent * 0.5f;
        for (const Side& s : sides) {
            // Edges on the rim of the ground face nothing but the horizon.
            if ((s.a.x == s.b.x && std::abs(s.a.x) >= e) || (s.a.z == s.b.z && std::abs(s.a.z) >= e)) {
                continue;
            }
            const bool alongX = s.a.z == s.b.z;
            const float a0 = alongX ? std::min(s.a.x, s.b.x) : std::min(s.a.z, s.b.z);
            const float a1 = alongX ? std::max(s.a.x, s.b.x) : std::max(s.a.z, s.b.z);
            const std::vector<float> cuts = Cuts(a0, a1);
            for (size_t i = 0; i + 1 < cuts.size(); ++i) {
                const Vec3 p = alongX ? Vec3{cuts[i], 0, s.a.z} : Vec3{s.a.x, 0, cuts[i]};
                const Vec3 q = alongX ? Vec3{cuts[i + 1], 0, s.a.z} : Vec3{s.a.x, 0, cuts[i + 1]};
                const Vec3 down{0, kQuayBottom, 0};
                At((p.x + q.x) * 0.5f, (p.z + q.z) * 0.5f, CitySurface::Plain)
                    .AddQuad({p + down, p, q, q + down}, s.normal, kQuay, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            }
        }
    }

    void Box(const CityBox& b) {
        const float x = (b.lo.x + b.hi.x) * 0.5f;
        const float z = (b.lo.z + b.hi.z) * 0.5f;
        const float uvMetres = b.walls == CitySurface::Plain ? 1e6f : kFacadeMetres;
        At(x, z, b.walls).AddBoxSides(b.lo, b.hi, b.wallColor, uvMetres, b.sides);
        if (b.hasRoof) {
            At(x, z, b.roof).AddTop(b.lo.x, b.lo.z, b.hi.x, b.hi.z, b.hi.y, b.roofColor);
        }
    }

    void Gable(const CityGable& g) {
        const GroundRect& r = g.rect;
        const Vec2 c = r.center();
        MeshBuffer& out = At(c.x, c.y, CitySurface::Plain);
        const float y0 = g.baseY;
        const float y1 = g.baseY + g.ridge;
        const Vec2 uv4[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const Vec2 uv3[3] = {{0, 0}, {1, 0}, {0.5f, 1}};
        if (g.ridgeAlongX) {
            const float hz = r.depth() * 0.5f;
            out.AddQuad({{r.x0, y0, r.z0}, {r.x0, y1, c.y}, {r.x1, y1, c.y}, {r.x1, y0, r.z0}},
                        Vec3{0, hz, -g.ridge}.Normalized(), g.roofColor, uv4);
            out.AddQuad({{r.x1, y0, r.z1}, {r.x1, y1, c.y}, {r.x0, y1, c.y}, {r.x0, y0, r.z1}},
                        Vec3{0, hz, g.ridge}.Normalized(), g.roofColor, uv4);
            out.AddTriangle({{r.x0, y0, r.z0}, {r.x0, y0, r.z1}, {r.x0, y1, c.y}}, Vec3::Left(), g.wallColor,
                            uv3);
            out.AddTriangle({{r.x1, y0, r.z1}, {r.x1, y0, r.z0}, {r.x1, y1, c.y}}, Vec3::Right(), g.wallColor,
                            uv3);
        } else {
            const float hx = r.width() * 0.5f;
            out.AddQuad({{r.x0, y0, r.z1}, {c.x, y1, r.z1}, {c.x, y1, r.z0}, {r.x0, y0, r.z0}},
                        Vec3{-g.ridge, hx, 0}.Normalized(), g.roofColor, uv4);
            out.AddQuad({{r.x1, y0, r.z0}, {c.x, y1, r.z0}, {c.x, y1, r.z1}, {r.x1, y0, r.z1}},
                        Vec3{g.ridge, hx, 0}.Normalized(), g.roofColor, uv4);
            out.AddTriangle({{r.x1, y0, r.z0}, {r.x0, y0, r.z0}, {c.x, y1, r.z0}}, Vec3::Back(), g.wallColor,
                            uv3);
            out.AddTriangle({{r.x0, y0, r.z1}, {r.x1, y0, r.z1}, {c.x, y1, r.z1}}, Vec3::Forward(),
                            g.wallColor, uv3);
        }
    }

    // A trunk and a smooth-shaded crown: a round crown of eight faces, or two stacked cones for conifers.
    void Tree(const CityTree& t) {
        MeshBuffer& out = At(t.base.x, t.base.z, CitySurface::Plain);
        const float trunk = t.height * (t.conifer ? 0.25f : 0.4f);
        out.AddBoxSides(t.base + Vec3{-0.25f, 0, -0.25f}, t.base + Vec3{0.25f, trunk, 0.25f}, kBark, 1e6f);
        if (t.conifer) {
            const float tier = (t.height - trunk) * 0.6f;
            Cone(out, t.base + Vec3{0, trunk * 0.8f, 0}, t.radius, tier, t.crown);
            Cone(out, t.base + Vec3{0, trunk * 0.8f + tier * 0.65f, 0}, t.radius * 0.7f, tier, t.crown);
            return;
        }
        const Vec3 c = t.base + Vec3{0, trunk + (t.height - trunk) * 0.45f, 0};
        const float up = (t.height - trunk) * 0.55f;
        const float down = (t.height - trunk) * 0.45f;
        const uint32_t top = out.AddVertex(c + Vec3{0, up, 0}, Vec3::Up(), t.crown);
        const uint32_t bottom =
            out.AddVertex(c - Vec3{0, down, 0}, Vec3::Down(), t.crown * Color{0.8f, 0.8f, 0.8f});
        uint32_t ring[4];
        const Vec3 dirs[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
        for (int i = 0; i < 4; ++i) {
            ring[i] = out.AddVertex(c + dirs[i] * t.radius, dirs[i], t.crown);
        }
        for (int i = 0; i < 4; ++i) {
            const Vec3 mid = (dirs[i] + dirs[(i + 1) % 4]).Normalized();
            out.AddFace(top, ring[i], ring[(i + 1) % 4], mid + Vec3::Up());
            out.AddFace(bottom, ring[(i + 1) % 4], ring[i], mid + Vec3::Down());
        }
    }

    void Cone(MeshBuffer& out, const Vec3& base, float radius, float height, const Color& color) {
        const uint32_t tip = out.AddVertex(base + Vec3{0, height, 0}, Vec3::Up(), color);
        uint32_t ring[5];
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) / 5 * 2 * engine::kPi;
            const Vec3 d{std::cos(a), 0, std::sin(a)};
            ring[i] = out.AddVertex(base + d * radius, (d + Vec3{0, 0.6f, 0}).Normalized(), color);
        }
        for (int i = 0; i < 5; ++i) {
            const float a = (static_cast<float>(i) + 0.5f) / 5 * 2 * engine::kPi;
            out.AddFace(tip, ring[i], ring[(i + 1) % 5], Vec3{std::cos(a), 0.5f, std::sin(a)});
        }
    }

    const CityPlan& plan_;
    CityGeometry geometry_;
    float half_ = 0;
    float tile_ = 0;
    std::vector<float> lines_;
};

} // namespace

CityGeometry BuildCityGeometry(const CityPlan& plan) {
    return Builder(plan).Run();
}

} // namespace game
