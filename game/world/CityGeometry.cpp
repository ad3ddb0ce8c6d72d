/*
 * Turns a city plan into drawable triangles, one render tile at a time. A builder first sorts
 * indices of the plan's parts into tiles, then walks the tiles, fills one set of buffers per tile,
 * hands it to the visitor and empties it. Flats and quay walls are cut at the tile lines, so one
 * part may be listed in several tiles, while boxes, gables, trees and beams go whole into the tile
 * of their centre or foot. Sorting and drawing have to cut and assign pieces by the same rule, or
 * pieces would vanish. Parts that cameras far away can do without must be added last.
 */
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

// Keeps a reference to the plan, which therefore has to outlive the builder. The tile lists hold
// only indices into that plan, so its lists must not change between construction and the end of
// Run.
class Builder {
public:
    explicit Builder(const CityPlan& plan) : plan_(plan) {
        const int t = plan.tilesPerSide;
        // The extra slot past the t * t city tiles collects everything outside the city square.
        items_.resize(static_cast<size_t>(t * t + 1));
        half_ = plan.params.citySize * 0.5f;
        tile_ = plan.params.citySize / static_cast<float>(t);
        for (int i = 0; i <= t; ++i) {
            // Both outer edges of the city are lines too, so a flat reaching from the city into
            // the surroundings is cut there. A city of 8750 m with ten tiles gives lines at -4375,
            // -3500 and so on up to 4375.
            lines_.push_back(-half_ + tile_ * static_cast<float>(i));
        }
        // Has to come last: sorting cuts flats and quays at lines_ and places parts in items_, so
        // both must be filled.
        SortIntoTiles();
    }

    // Within each tile the parts come in the same order as a whole-city pass would add them: flats, quays,
    // boxes, gables, then trees and beams, each in plan order. What comes before the trees is the tile's far
    // version.
    void Run(const CityTileVisitor& visit) {
        for (size_t t = 0; t < items_.size(); ++t) {
            current_ = t;
            const TileItems& items = items_[t];
            for (uint32_t i : items.flats) {
                Flat(plan_.flats[i]);
            }
            for (uint32_t i : items.quays) {
                Quays(plan_.land[i]);
            }
            for (uint32_t i : items.boxes) {
                Box(plan_.boxes[i]);
            }
            for (uint32_t i : items.gables) {
                Gable(plan_.gables[i]);
            }
            // Counts are taken here because the buffers only grow at the end: everything added so
            // far stays a prefix of each buffer, and the trees and beams that follow fall outside
            // it. A new kind of part belongs above this point if it should be seen from far away,
            // below it if not.
            SurfaceTriangles far{};
            for (size_t s = 0; s < far.size(); ++s) {
                far[s] = buffers_[s].triangleCount();
            }
            for (uint32_t i : items.trees) {
                Tree(plan_.trees[i]);
            }
            for (uint32_t i : items.beams) {
                const CityBeam& b = plan_.beams[i];
                Out(CitySurface::Plain).AddOrientedBox(b.center, b.size, Quat::Euler(b.euler), b.color);
            }
            // The visitor is called for every tile, including one with nothing in it, and may take
            // the buffers' contents because they are replaced right after.
            visit(static_cast<int>(t), buffers_, far);
            buffers_ = SurfaceBuffers{};
        }
    }

private:
    // Indices into the plan's lists of what lands in one tile, in plan order.
    struct TileItems {
        std::vector<uint32_t> flats, quays, boxes, gables, trees, beams;
    };

    // The tile a point belongs to; everything outside the city square goes to the surroundings.
    size_t TileOf(float x, float z) const {
        const int t = CityTileIndex(plan_, x, z);
        return t < 0 ? items_.size() - 1 : static_cast<size_t>(t);
    }

    MeshBuffer& Out(CitySurface s) { return buffers_[static_cast<size_t>(s)]; }

    // Comparing with the last entry is enough to keep a list free of duplicates, because each
    // caller goes through its parts in rising order, so repeats of an index in one tile come one
    // after another. The surroundings need this: a street or sea piece running past both city
    // edges has two pieces there, and a second entry would draw both of them twice.
    static void Note(std::vector<uint32_t>& list, size_t i) {
        if (list.empty() || list.back() != i) {
            list.push_back(static_cast<uint32_t>(i));
        }
    }

    void SortIntoTiles() {
        for (size_t i = 0; i < plan_.flats.size(); ++i) {
            ForEachPiece(plan_.flats[i].rect, [&](float x0, float z0, float x1, float z1) {
                // The middle of a piece decides its tile, since its corners may lie exactly on a
                // tile line and could count towards either neighbour.
                Note(items_[TileOf((x0 + x1) * 0.5f, (z0 + z1) * 0.5f)].flats, i);
            });
        }
        for (size_t i = 0; i < plan_.land.size(); ++i) {
            ForEachQuay(plan_.land[i], [&](const Vec3& p, const Vec3& q, const Vec3&) {
                Note(items_[TileOf((p.x + q.x) * 0.5f, (p.z + q.z) * 0.5f)].quays, i);
            });
        }
        for (size_t i = 0; i < plan_.boxes.size(); ++i) {
            const CityBox& b = plan_.boxes[i];
            // A box is never cut, so one that straddles a tile line is drawn entirely by the tile
            // holding its centre.
            Note(items_[TileOf((b.lo.x + b.hi.x) * 0.5f, (b.lo.z + b.hi.z) * 0.5f)].boxes, i);
        }
        for (size_t i = 0; i < plan_.gables.size(); ++i) {
            const Vec2 c = plan_.gables[i].rect.center();
            Note(items_[TileOf(c.x, c.y)].gables, i);
        }
        for (size_t i = 0; i < plan_.trees.size(); ++i) {
            Note(items_[TileOf(plan_.trees[i].base.x, plan_.trees[i].base.z)].trees, i);
        }
        for (size_t i = 0; i < plan_.beams.size(); ++i) {
            Note(items_[TileOf(plan_.beams[i].center.x, plan_.beams[i].center.z)].beams, i);
        }
    }

    // Cuts [a0, a1] at the tile lines that cross it.
    std::vector<float> Cuts(float a0, float a1) const {
        std::vector<float> out{a0};
        for (float l : lines_) {
            // Strict comparisons skip a line that coincides with an end, which would otherwise
            // yield a piece of zero width. With lines at -4375 and -3500, the span -4500 to -3000
            // becomes -4500, -4375, -3500, -3000: three pieces.
            if (l > a0 && l < a1) {
                out.push_back(l);
            }
        }
        out.push_back(a1);
        return out;
    }

    // Calls piece(x0, z0, x1, z1) for each part of the rectangle between the tile lines that cross it.
    template <class Piece>
    void ForEachPiece(const GroundRect& r, Piece&& piece) const {
        const std::vector<float> xs = Cuts(r.x0, r.x1);
        const std::vector<float> zs = Cuts(r.z0, r.z1);
        for (size_t b = 0; b + 1 < zs.size(); ++b) {
            for (size_t a = 0; a + 1 < xs.size(); ++a) {
                piece(xs[a], zs[b], xs[a + 1], zs[b + 1]);
            }
        }
    }

    // Cuts the flat again just as the sorting did and keeps only the pieces of the current tile;
    // the others are drawn when their own tiles come up.
    void Flat(const CityFlat& f) {
        ForEachPiece(f.rect, [&](float x0, float z0, float x1, float z1) {
            if (TileOf((x0 + x1) * 0.5f, (z0 + z1) * 0.5f) == current_) {
                Piece(f, x0, z0, x1, z1);
            }
        });
    }

    void Piece(const CityFlat& f, float x0, float z0, float x1, float z1) {
        MeshBuffer& out = Out(f.surface);
        const float y = f.y;
        const Vec3 corners[4] = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
        if (f.surface == CitySurface::Road) {
            // u runs across the street from kerb to kerb, v along it.
            if (f.roadAlongX) {
                // The coordinate along the street comes from the world position, not from the
                // start of the piece, so the markings run on unbroken across tile lines: x = 50
                // gives 2.5 in both pieces that meet there.
                const float v0 = x0 / kRoadRepeat;
                const float v1 = x1 / kRoadRepeat;
                // Measured against the whole street's rectangle rather than the piece, so a street
                // split lengthwise by a tile line still shows one texture width from kerb to kerb.
                // A 20 m street cut in its middle gives 0 to 0.5 and 0.5 to 1.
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
        // World coordinates let neighbouring water pieces join without a seam. For other surfaces
        // the factor 0 puts every corner at the same texture point.
        const float k = f.surface == CitySurface::Water ? 1 / kWaterRepeat : 0;
        out.AddQuad(corners, Vec3::Up(), f.color,
                    {{x0 * k, z0 * k}, {x0 * k, z1 * k}, {x1 * k, z1 * k}, {x1 * k, z0 * k}});
    }

    // Calls side(p, q, normal) for each piece, between the tile lines, of a land piece's sides that do not
    // lie on the rim of the ground: p and q at road level, normal facing out.
    template <class Side>
    void ForEachQuay(const GroundRect& l, Side&& side) const {
        struct Edge {
            Vec3 a, b, normal;
        };
        const Edge edges[] = {{{l.x0, 0, l.z0}, {l.x1, 0, l.z0}, Vec3::Back()},
                              {{l.x1, 0, l.z0}, {l.x1, 0, l.z1}, Vec3::Right()},
                              {{l.x1, 0, l.z1}, {l.x0, 0, l.z1}, Vec3::Forward()},
                              {{l.x0, 0, l.z1}, {l.x0, 0, l.z0}, Vec3::Left()}};
        const float e = plan_.params.groundExtent * 0.5f;
        for (const Edge& s : edges) {
            // Edges on the rim of the ground face nothing but the horizon.
            if ((s.a.x == s.b.x && std::abs(s.a.x) >= e) || (s.a.z == s.b.z && std::abs(s.a.z) >= e)) {
                continue;
            }
            const bool alongX = s.a.z == s.b.z;
            // The edges are listed going round the rectangle, so two of them run backwards; Cuts
            // needs its lower end first.
            const float a0 = alongX ? std::min(s.a.x, s.b.x) : std::min(s.a.z, s.b.z);
            const float a1 = alongX ? std::max(s.a.x, s.b.x) : std::max(s.a.z, s.b.z);
            const std::vector<float> cuts = Cuts(a0, a1);
            for (size_t i = 0; i + 1 < cuts.size(); ++i) {
                const Vec3 p = alongX ? Vec3{cuts[i], 0, s.a.z} : Vec3{s.a.x, 0, cuts[i]};
                const Vec3 q = alongX ? Vec3{cuts[i + 1], 0, s.a.z} : Vec3{s.a.x, 0, cuts[i + 1]};
                side(p, q, s.normal);
            }
        }
    }

    // The sides of a land piece from road level down below the water: quays where it meets water.
    void Quays(const GroundRect& l) {
        ForEachQuay(l, [&](const Vec3& p, const Vec3& q, const Vec3& normal) {
            if (TileOf((p.x + q.x) * 0.5f, (p.z + q.z) * 0.5f) == current_) {
                const Vec3 down{0, kQuayBottom, 0};
                Out(CitySurface::Plain)
                    .AddQuad({p + down, p, q, q + down}, normal, kQuay, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            }
        });
    }

    void Box(const CityBox& b) {
        // The huge repeat length keeps texture coordinates almost constant over plain walls, which
        // are drawn by vertex colour alone.
        const float uvMetres = b.walls == CitySurface::Plain ? 1e6f : kFacadeMetres;
        Out(b.walls).AddBoxSides(b.lo, b.hi, b.wallColor, uvMetres, b.sides);
        if (b.hasRoof) {
            // The roof may go to another buffer than the walls, as with a painted pad top on a
            // building.
            Out(b.roof).AddTop(b.lo.x, b.lo.z, b.hi.x, b.hi.z, b.hi.y, b.roofColor);
        }
    }

    // Each slope's normal is its run and rise swapped, with the sideways part pointing away from
    // the ridge. For a depth of 12 m and a ridge of 3 m, the south slope climbs along (0, 3, 6)
    // and its normal is (0, 6, -3) before scaling: their product is 18 - 18 = 0. The centre is a
    // Vec2, so c.y here is a z coordinate.
    void Gable(const CityGable& g) {
        const GroundRect& r = g.rect;
        const Vec2 c = r.center();
        MeshBuffer& out = Out(CitySurface::Plain);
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
        MeshBuffer& out = Out(CitySurface::Plain);
        const float trunk = t.height * (t.conifer ? 0.25f : 0.4f);
        out.AddBoxSides(t.base + Vec3{-0.25f, 0, -0.25f}, t.base + Vec3{0.25f, trunk, 0.25f}, kBark, 1e6f);
        if (t.conifer) {
            // The cones overlap so that no gap shows between them. At 10 m height the trunk is 2.5
            // m and each tier 4.5 m: the lower cone spans 2 to 6.5 m, starting below the trunk's
            // top, and the upper one 4.925 to 9.425 m.
            const float tier = (t.height - trunk) * 0.6f;
            Cone(out, t.base + Vec3{0, trunk * 0.8f, 0}, t.radius, tier, t.crown);
            Cone(out, t.base + Vec3{0, trunk * 0.8f + tier * 0.65f, 0}, t.radius * 0.7f, tier, t.crown);
            return;
        }
        // The widest ring sits a little below the middle of the crown. For a 10 m tree the trunk
        // is 4 m, the ring lies at 6.7 m, and the crown reaches 3.3 m up to exactly 10 m and 2.7 m
        // down to the trunk's top.
        const Vec3 c = t.base + Vec3{0, trunk + (t.height - trunk) * 0.45f, 0};
        const float up = (t.height - trunk) * 0.55f;
        const float down = (t.height - trunk) * 0.45f;
        const uint32_t top = out.AddVertex(c + Vec3{0, up, 0}, Vec3::Up(), t.crown);
        const uint32_t bottom =
            out.AddVertex(c - Vec3{0, down, 0}, Vec3::Down(), t.crown * Color{0.8f, 0.8f, 0.8f});
        uint32_t ring[4];
        const Vec3 dirs[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
        for (int i = 0; i < 4; ++i) {
            // The upper and lower faces share these vertices and their sideways normals, which
            // makes the shading run smoothly over the edge.
            ring[i] = out.AddVertex(c + dirs[i] * t.radius, dirs[i], t.crown);
        }
        for (int i = 0; i < 4; ++i) {
            const Vec3 mid = (dirs[i] + dirs[(i + 1) % 4]).Normalized();
            out.AddFace(top, ring[i], ring[(i + 1) % 4], mid + Vec3::Up());
            out.AddFace(bottom, ring[(i + 1) % 4], ring[i], mid + Vec3::Down());
        }
    }

    // Five sides around a shared tip, without a base, so the cone is open underneath. The ring
    // normals lean upwards to suit the slope.
    void Cone(MeshBuffer& out, const Vec3& base, float radius, float height, const Color& color) {
        const uint32_t tip = out.AddVertex(base + Vec3{0, height, 0}, Vec3::Up(), color);
        uint32_t ring[5];
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) / 5 * 2 * engine::kPi;
            const Vec3 d{std::cos(a), 0, std::sin(a)};
            ring[i] = out.AddVertex(base + d * radius, (d + Vec3{0, 0.6f, 0}).Normalized(), color);
        }
        for (int i = 0; i < 5; ++i) {
            // Half a step further round is the middle of the face: the first face spans 0 to 72
            // degrees and its outward direction is at 36.
            const float a = (static_cast<float>(i) + 0.5f) / 5 * 2 * engine::kPi;
            out.AddFace(tip, ring[i], ring[(i + 1) % 5], Vec3{std::cos(a), 0.5f, std::sin(a)});
        }
    }

    const CityPlan& plan_;
    std::vector<TileItems> items_; // what each tile holds, the surroundings last
    size_t current_ = 0;           // the tile being built
    SurfaceBuffers buffers_;       // its geometry so far
    float half_ = 0;
    float tile_ = 0;
    std::vector<float> lines_;
};

} // namespace

void BuildCityGeometry(const CityPlan& plan, const CityTileVisitor& visit) {
    Builder(plan).Run(visit);
}

} // namespace game
