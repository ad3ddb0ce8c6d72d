// Helipad platforms and the buildings, roofs, pavements and trees of every block, by district.

#include "engine/core/Log.h"
#include "game/world/CityPlanner.h"

#include <cstdio>

namespace game::cityplan {

// Each pad reserves a square of padSize around its centre, then may get a box reaching from the
// ground up to the pad. A pad with its own meshes on low ground gets no box, one with its own
// meshes at rooftop height gets a building under it, and one without meshes gets a box whose roof
// carries the helipad surface. A pad over water is logged and still planned.
void CityPlanner::PlanPads() {
    for (const PadSite& pad : pads_) {
        const float s = p_.padSize * 0.5f;
        const Vec3& c = pad.position;
        const GroundRect area{c.x - s, c.z - s, c.x + s, c.z + s};
        plan_.padAreas.push_back(area);
        if (InWater(c.x, c.z)) {
            engine::Log::Warning("CityGenerator: helipad '" + pad.name + "' stands over water");
        }
        const bool rooftop = c.y >= p_.rooftopPadHeight;
        if (pad.drawsItself && !rooftop) {
            // The area was already added to padAreas above, so a pad that needs no box still keeps
            // its square.
            continue;
        }
        // With its own meshes, the pad's building stops at the lowest of them, so its roof does
        // not rise through them. Without meshes the top is at least 0.15 m, so a pad placed at
        // height 0 still gets a thin slab rather than a box with no height.
        const float top = pad.drawsItself ? std::min(c.y, pad.lowestPoint) : std::max(c.y, 0.15f);
        const int group = NewGroup("HelipadBase_" + pad.name);
        CityBox& base = AddBox({area.x0, 0, area.z0}, {area.x1, top, area.z1},
                               rooftop ? CitySurface::Facade : CitySurface::Plain,
                               rooftop ? Pick(rng_, kStone) : kConcrete,
                               pad.drawsItself ? kFlatRoof[0] : Color{1, 1, 1, 1}, group);
        base.roof = pad.drawsItself ? CitySurface::Plain : CitySurface::Helipad;
    }
}

// Goes through the blocks in a fixed order, paving each one and then filling it by district. All
// the planners called from here draw from the same rng_, so one draw added, removed or moved
// changes everything planned after it for a given seed.
void CityPlanner::PlanBlocks() {
    for (int j = 0; j < n_; ++j) {
        for (int i = 0; i < n_; ++i) {
            const District k = At(i, j);
            if (k == District::Water) {
                continue;
            }
            const GroundRect r = BlockRect(i, j);
            plan_.blocks.push_back({i, j, r, k});
            // BlockGroup reads both members, so they must be set before any planner runs. The -1
            // makes it open a new group for this block instead of adding to the previous block's.
            block_ = -1;
            blockName_ = {i, j};
            PlanPavement(r, k);
            const GroundRect lot = r.Inflated(-kPavementWidth);
            // Distance from the block's centre to downtown. Only the downtown and midtown planners
            // take it, to lower their buildings further out.
            const float d = Vec2::Distance(r.center(), plan_.downtownCenter);
            switch (k) {
            case District::Downtown:
                PlanDowntown(lot, d);
                break;
            case District::Midtown:
                PlanMidtown(lot, d);
                break;
            case District::Residential:
                PlanResidential(lot);
                break;
            case District::Industrial:
                PlanIndustrial(lot);
                break;
            case District::Park:
                PlanPark(lot);
                break;
            case District::Plaza:
                PlanPlaza(lot);
                break;
            case District::Water:
                break;
            }
        }
    }
}

// Creates the block's collider group on first use and returns the same one until PlanBlocks resets
// block_. Planners call it after their headroom checks, so a block where nothing fits gets no
// group. Block 3, 7 is named "Block_03_07".
int CityPlanner::BlockGroup() {
    if (block_ < 0) {
        char name[32];
        std::snprintf(name, sizeof name, "Block_%02d_%02d", blockName_.first, blockName_.second);
        block_ = NewGroup(name);
        const Vec2 c = BlockRect(blockName_.first, blockName_.second).center();
        // The Vec2 holds world x and z, so c.y is passed as z. The tile stored here later decides
        // which building body the block's colliders go under.
        plan_.groups.back().tile = CityTileIndex(plan_, c.x, c.y);
    }
    return block_;
}

// Covers the block with five rectangles that do not overlap: two edge strips over the full width,
// two side strips shortened by w at both ends so that the corners are not laid twice, and the lot
// inside them. A park uses grass for its edge as well, so it shows no pavement border.
void CityPlanner::PlanPavement(const GroundRect& r, District k) {
    const float w = kPavementWidth;
    const Color lot = k == District::Park          ? kGrass
                      : k == District::Residential ? kGarden
                      : k == District::Industrial  ? kYard
                                                   : kPaving;
    const Color edge = k == District::Park ? kGrass : kPavement;
    plan_.flats.push_back({{r.x0, r.z0, r.x1, r.z0 + w}, 0, CitySurface::Plain, edge, false});
    plan_.flats.push_back({{r.x0, r.z1 - w, r.x1, r.z1}, 0, CitySurface::Plain, edge, false});
    plan_.flats.push_back({{r.x0, r.z0 + w, r.x0 + w, r.z1 - w}, 0, CitySurface::Plain, edge, false});
    plan_.flats.push_back({{r.x1 - w, r.z0 + w, r.x1, r.z1 - w}, 0, CitySurface::Plain, edge, false});
    plan_.flats.push_back({r.Inflated(-w), 0, CitySurface::Plain, lot, false});
}

// Plans one high-rise: an optional podium, one or two tiers, then an optional roof block and mast.
// Every part stays below the headroom of the whole lot. The early return comes before BlockGroup
// and before any random draw.
void CityPlanner::Tower(const GroundRect& lot, float d) {
    const float headroom = Headroom(lot);
    if (headroom < 20) {
        return;
    }
    const int g = BlockGroup();
    // t falls from 1 at the centre to 0 at r1_ and stays 0 beyond it. At the centre the base
    // height is 255 + 45 = 300 m, which the random factor spreads over 165 to 405 m before the
    // clamp cuts it to 330. From r1_ outwards it is 45 m, spread over about 25 to 61 m and raised
    // to at least 32. Headroom is applied last, so it can still bring a tower down to 20 m.
    const float t = std::max(0.0f, 1 - d / r1_);
    const float height = std::min(
        std::clamp((255 * std::pow(t, 1.3f) + 45) * rng_.Range(0.55f, 1.35f), 32.0f, 330.0f), headroom);
    const bool glass = rng_.Value() < 0.65f;
    const Color wall = glass ? Pick(rng_, kGlass) : Pick(rng_, kStone);
    const Color roof = Pick(rng_, kFlatRoof);
    float base = 0;
    // The podium is at most 14 m and the tower at least 20 m, so the shaft that starts on the
    // podium's roof always has some height.
    if (rng_.Value() < 0.55f) {
        base = rng_.Range(6.0f, 14.0f);
        AddBox({lot.x0 + 1, 0, lot.z0 + 1}, {lot.x1 - 1, base, lot.z1 - 1}, CitySurface::Facade,
               Pick(rng_, kStone), roof, g);
    }
    const float fx = lot.width() * rng_.Range(0.58f, 0.88f);
    const float fz = std::min(lot.depth() - 2, fx * rng_.Range(0.85f, 1.2f));
    // The shift is at most 0.4 of the free space, less than the half that would reach the lot's
    // edge. With a lot 40 m wide and fx = 30, the tower moves by up to 4 m and keeps at least 1 m
    // on each side. Braced initializers are evaluated left to right, so the two draws have a fixed
    // order.
    const Vec2 c = lot.center() + Vec2{rng_.Range(-1.0f, 1.0f) * (lot.width() - fx) * 0.4f,
                                       rng_.Range(-1.0f, 1.0f) * (lot.depth() - fz) * 0.4f};
    const CitySurface surface = glass ? CitySurface::Glass : CitySurface::Facade;
    float top = height;
    float sx = fx * 0.5f;
    float sz = fz * 0.5f;
    // Tall towers may step back: the lower tier ends at 60 to 80 % of the height, and the box
    // after this branch becomes the upper tier with 72 % of the width and depth. For height 200
    // and a factor of 0.7 the tiers meet at 140 m.
    if (height > 90 && rng_.Value() < 0.55f) {
        const float first = height * rng_.Range(0.6f, 0.8f);
        AddBox({c.x - sx, base, c.y - sz}, {c.x + sx, first, c.y + sz}, surface, wall, roof, g);
        sx *= 0.72f;
        sz *= 0.72f;
        base = first;
    }
    AddBox({c.x - sx, base, c.y - sz}, {c.x + sx, top, c.y + sz}, surface, wall, roof, g);
    if (rng_.Value() < 0.7f) {
        const float rx = sx * rng_.Range(0.3f, 0.5f);
        const float rz = sz * rng_.Range(0.3f, 0.5f);
        const float rh = rng_.Range(3.0f, 6.0f);
        // A roof block that would pass the headroom is left out, not shortened. Its sizes are
        // drawn either way. When it is built, top rises with it so that the mast stands on it and
        // not inside it.
        if (top + rh <= headroom) {
            AddBox({c.x - rx, top, c.y - rz}, {c.x + rx, top + rh, c.y + rz}, CitySurface::Plain,
                   kFlatRoof[0], kFlatRoof[2], g);
            top += rh;
        }
    }
    // The height test comes first, so towers of 200 m or less make no draw for a mast.
    if (height > 200 && rng_.Value() < 0.4f) {
        const float mast = rng_.Range(12.0f, 30.0f);
        if (top + mast <= headroom) {
            AddBox({c.x - 0.6f, top, c.y - 0.6f}, {c.x + 0.6f, top + mast, c.y + 0.6f}, CitySurface::Plain,
                   kSteel, kSteel, g);
        }
    }
}

// Fills the lot with one large tower, or with four in a 2 by 2 grid separated by 8 m. The single
// tower is given 0.8 of the true distance, which makes it tend to be taller: at half of r1_, t
// becomes 0.6 instead of 0.5.
void CityPlanner::PlanDowntown(const GroundRect& lot, float d) {
    if (rng_.Value() < 0.15f) {
        Tower(lot, d * 0.8f);
        return;
    }
    const float gap = 8;
    const float w = (lot.width() - gap) * 0.5f;
    const float dz = (lot.depth() - gap) * 0.5f;
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            const float x0 = lot.x0 + static_cast<float>(a) * (w + gap);
            const float z0 = lot.z0 + static_cast<float>(b) * (dz + gap);
            Tower({x0, z0, x0 + w, z0 + dz}, d);
        }
    }
}

// Splits the lot into 2 by 2 or 3 by 3 cells with 6 m between them and puts at most one building
// in each. A lot 100 m wide in three parts gives cells of (100 - 12) / 3 = 29.3 m.
void CityPlanner::PlanMidtown(const GroundRect& lot, float d) {
    const int div = rng_.Value() < 0.5f ? 2 : 3;
    const float gap = 6;
    const float w = (lot.width() - gap * static_cast<float>(div - 1)) / static_cast<float>(div);
    const float dz = (lot.depth() - gap * static_cast<float>(div - 1)) / static_cast<float>(div);
    // t is 1 at r1_ or nearer and 0 at r2_ or further. The height before the random factor
    // therefore goes from 60 m down to 14 m across the midtown ring.
    const float t = std::clamp(1 - (d - r1_) / (r2_ - r1_), 0.0f, 1.0f);
    for (int a = 0; a < div; ++a) {
        for (int b = 0; b < div; ++b) {
            const float x0 = lot.x0 + static_cast<float>(a) * (w + gap);
            const float z0 = lot.z0 + static_cast<float>(b) * (dz + gap);
            const GroundRect part = GroundRect{x0, z0, x0 + w, z0 + dz}.Inflated(-rng_.Range(0.0f, 3.0f));
            const float headroom = Headroom(part);
            if (rng_.Value() < 0.08f || headroom < 9) {
                continue;
            }
            const int g = BlockGroup();
            const float height =
                std::min(std::clamp((14 + 46 * t) * rng_.Range(0.5f, 1.25f), 9.0f, 72.0f), headroom);
            const Color wall = Pick(rng_, kStone);
            const Color roof = Pick(rng_, kFlatRoof);
            float top = height;
            // A stepped building keeps its total height: the upper box takes the top quarter and
            // the box below it ends at top. The upper tier is inset on each side by 15 % of the
            // shorter side.
            if (height > 30 && rng_.Value() < 0.3f) {
                top = height * 0.75f;
                const GroundRect upper = part.Inflated(-std::min(part.width(), part.depth()) * 0.15f);
                AddBox({upper.x0, top, upper.z0}, {upper.x1, height, upper.z1}, CitySurface::Facade, wall,
                       roof, g);
            }
            AddBox({part.x0, 0, part.z0}, {part.x1, top, part.z1}, CitySurface::Facade, wall, roof, g);
            // The roof block starts at height, not at top, so it stands on the upper tier when
            // there is one. It is 30 % of the shorter side wide, while an upper tier keeps at
            // least 70 % of that side, so it does not overhang.
            if (rng_.Value() < 0.3f && height + 3 <= headroom) {
                const Vec2 c = part.center();
                const float s = std::min(part.width(), part.depth()) * 0.15f;
                AddBox({c.x - s, height, c.y - s}, {c.x + s, height + 3, c.y + s}, CitySurface::Plain,
                       kFlatRoof[0], kFlatRoof[2], g);
            }
        }
    }
}

// Builds a row of one or two houses under gabled roofs, with one collider for the whole row. The
// limit of 13 m covers the tallest result, a 9 m wall with a 3.8 m ridge, so no later check is
// needed.
void CityPlanner::Terrace(const GroundRect& row, bool alongX) {
    if (Headroom(row) < 13) {
        return;
    }
    const int g = BlockGroup();
    const float length = alongX ? row.width() : row.depth();
    const int parts = length > 50 ? 2 : 1;
    float at = alongX ? row.x0 : row.z0;
    float tallest = 0;
    for (int s = 0; s < parts; ++s) {
        // The last piece ends exactly at the row's end, whatever was drawn before. In a row of 80
        // m the first of two houses is 32 to 48 m long and the second takes the rest.
        const float end = s == parts - 1 ? (alongX ? row.x1 : row.z1)
                                         : at + length / static_cast<float>(parts) * rng_.Range(0.8f, 1.2f);
        const GroundRect piece =
            alongX ? GroundRect{at, row.z0, end, row.z1} : GroundRect{row.x0, at, row.x1, end};
        const float wall = rng_.Range(5.5f, 9.0f);
        const float ridge = rng_.Range(2.5f, 3.8f);
        const Color c = Pick(rng_, kHouse);
        CityBox& b =
            AddBox({piece.x0, 0, piece.z0}, {piece.x1, wall, piece.z1}, CitySurface::Facade, c, c, -1);
        // The gable entry added below supplies the roof, so the box leaves out its flat one.
        b.hasRoof = false;
        // Neighbours in the row share a wall: only the row's two ends show theirs.
        const unsigned first = alongX ? 8u : 1u;
        const unsigned last = alongX ? 2u : 4u;
        // One bit per wall: 1 is the z0 side, 2 is x1, 4 is z1 and 8 is x0. Along x, 5 selects the
        // two long walls, so the first of two houses gets 5 | 8 = 13 and the second 5 | 2 = 7; a
        // single house gets all four, 15.
        b.sides = (alongX ? 5u : 10u) | (s == 0 ? first : 0u) | (s == parts - 1 ? last : 0u);
        plan_.gables.push_back({piece, wall, ridge, alongX, Pick(rng_, kTiles), c});
        tallest = std::max(tallest, wall + ridge * 0.6f);
        at = end;
    }
    // The house boxes were added with group -1, and this single box stands for them all. It
    // reaches 60 % of the way up the ridge as a compromise for the sloping roof: wall 7 and ridge
    // 3 give 8.8 m, and the tallest house sets the height of the row.
    AddCollider(g, {row.x0, 0, row.z0}, {row.x1, tallest, row.z1});
}

// A detached house, its ridge along the longer side. The limit is the tallest wall plus the
// tallest ridge, 7 + 3.5 m. As in Terrace, the box has no flat roof and the collider is added
// separately.
void CityPlanner::House(const GroundRect& r) {
    if (Headroom(r) < 10.5f) {
        return;
    }
    const float wall = rng_.Range(5.0f, 7.0f);
    const float ridge = rng_.Range(2.5f, 3.5f);
    const Color c = Pick(rng_, kHouse);
    CityBox& b = AddBox({r.x0, 0, r.z0}, {r.x1, wall, r.z1}, CitySurface::Facade, c, c, -1);
    b.hasRoof = false;
    const bool alongX = r.width() >= r.depth();
    plan_.gables.push_back({r, wall, ridge, alongX, Pick(rng_, kTiles), c});
    AddCollider(BlockGroup(), {r.x0, 0, r.z0}, {r.x1, wall + ridge * 0.6f, r.z1});
}

// Count is an upper bound, since Tree drops a tree wherever the headroom is too low.
void CityPlanner::Trees(const GroundRect& area, int count) {
    for (int t = 0; t < count; ++t) {
        Tree({rng_.Range(area.x0, area.x1), rng_.Range(area.z0, area.z1)});
    }
}

// Takes world x and z in the Vec2. The headroom is tested over the square around the crown and
// against 15 m, the tallest conifer, before the kind is drawn, so a low broadleaf tree needs the
// same room. No collider is added for trees here.
void CityPlanner::Tree(Vec2 at) {
    const float radius = rng_.Range(2.4f, 4.4f);
    if (Headroom(GroundRect{at.x, at.y, at.x, at.y}.Inflated(radius)) < 15) {
        return;
    }
    const bool conifer = rng_.Value() < 0.25f;
    const float height = conifer ? rng_.Range(9.0f, 15.0f) : rng_.Range(7.0f, 12.0f);
    plan_.trees.push_back(
        {{at.x, 0, at.y}, height, radius, conifer, conifer ? kConifer : Pick(rng_, kFoliage)});
}

// One draw picks the layout: 45 % terraces around the edge, 17 % a pair of slab blocks, 23 %
// detached houses, and the remaining 15 % low midtown buildings.
void CityPlanner::PlanResidential(const GroundRect& lot) {
    const float r = rng_.Value();
    if (r < 0.45f) {
        const float depth = 11;
        Terrace({lot.x0, lot.z0, lot.x1, lot.z0 + depth}, true);
        Terrace({lot.x0, lot.z1 - depth, lot.x1, lot.z1}, true);
        // The side rows start 3 m clear of the front and back rows, which run the full width, so
        // the corners are not built twice.
        Terrace({lot.x0, lot.z0 + depth + 3, lot.x0 + depth, lot.z1 - depth - 3}, false);
        Terrace({lot.x1 - depth, lot.z0 + depth + 3, lot.x1, lot.z1 - depth - 3}, false);
        Trees(lot.Inflated(-(depth + 8)), rng_.Range(1, 4));
    } else if (r < 0.62f) {
        const float height = rng_.Range(15.0f, 32.0f);
        const Color wall = Pick(rng_, kStone);
        const Color roof = Pick(rng_, kFlatRoof);
        const bool alongX = rng_.Value() < 0.5f;
        for (float f : {0.2f, 0.8f}) {
            GroundRect slab =
                alongX ? GroundRect{lot.x0 + 5, 0, lot.x1 - 5, 0} : GroundRect{0, lot.z0 + 5, 0, lot.z1 - 5};
            if (alongX) {
                const float z = lot.z0 + lot.depth() * f;
                slab.z0 = z - 8;
                slab.z1 = z + 8;
            } else {
                const float x = lot.x0 + lot.width() * f;
                slab.x0 = x - 8;
                slab.x1 = x + 8;
            }
            // A slab that does not fit at the full height is left out instead of lowered, so two
            // slabs on one lot always match.
            if (Headroom(slab) >= height) {
                AddBox({slab.x0, 0, slab.z0}, {slab.x1, height, slab.z1}, CitySurface::Facade, wall, roof,
                       BlockGroup());
            }
        }
        // The slabs reach 8 m to either side of their centre lines, so starting 14 m from the
        // lines keeps the tree positions 6 m off the walls.
        const GroundRect between = alongX ? GroundRect{lot.x0 + 8, lot.z0 + lot.depth() * 0.2f + 14,
                                                       lot.x1 - 8, lot.z0 + lot.depth() * 0.8f - 14}
                                          : GroundRect{lot.x0 + lot.width() * 0.2f + 14, lot.z0 + 8,
                                                       lot.x0 + lot.width() * 0.8f - 14, lot.z1 - 8};
        Trees(between, rng_.Range(2, 5));
    } else if (r < 0.85f) {
        // The cell size comes from the width and is used along z too, so the 3 by 3 grid matches
        // the lot when the lot is square.
        const float cell = lot.width() / 3;
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                const Vec2 c{lot.x0 + cell * (static_cast<float>(a) + 0.5f),
                             lot.z0 + cell * (static_cast<float>(b) + 0.5f)};
                const float hx = rng_.Range(5.0f, 7.0f);
                const float hz = rng_.Range(4.5f, 6.0f);
                House({c.x - hx, c.y - hz, c.x + hx, c.y + hz});
                Tree({c.x + cell * 0.38f, c.y + cell * 0.38f});
            }
        }
    } else {
        // Passing r2_ as the distance makes t zero, which gives the lowest midtown heights, 9 to
        // 17.5 m.
        PlanMidtown(lot, r2_);
    }
}

void CityPlanner::Tank(Vec2 c, float radius, float height, int g) {
    const Color color = Pick(rng_, kIndustry);
    // Eight-sided tanks: a square and the same square turned by 45 degrees.
    const float s = radius * 0.924f;
    AddBox({c.x - s, 0, c.y - s}, {c.x + s, height, c.y + s}, CitySurface::Plain, color, kConcrete, -1);
    plan_.beams.push_back({{c.x, height * 0.5f, c.y}, {s * 2, height, s * 2}, {0, 45, 0}, color});
    AddCollider(g, {c.x - radius, 0, c.y - radius}, {c.x + radius, height, c.y + radius});
}

// Cuts the lot into parallel strips and fills each with three tanks, a gabled shed or a
// flat-roofed hall. Shrinking each strip by 3 m leaves 6 m between neighbours. The 19 m limit is
// above the tallest case, a 16 m wall with a 2.5 m ridge.
void CityPlanner::PlanIndustrial(const GroundRect& lot) {
    const bool alongX = rng_.Value() < 0.5f;
    const int strips = rng_.Range(1, 4);
    const float length = alongX ? lot.depth() : lot.width();
    const float step = length / static_cast<float>(strips);
    for (int s = 0; s < strips; ++s) {
        const float a = (alongX ? lot.z0 : lot.x0) + step * static_cast<float>(s);
        const GroundRect strip =
            (alongX ? GroundRect{lot.x0, a, lot.x1, a + step} : GroundRect{a, lot.z0, a + step, lot.z1})
                .Inflated(-3);
        if (Headroom(strip) < 19) {
            continue;
        }
        const int g = BlockGroup();
        if (rng_.Value() < 0.22f) {
            const float radius = std::min(strip.width(), strip.depth()) * 0.42f;
            const Vec2 c = strip.center();
            // Centres 2.2 radii apart leave a fifth of a radius between the tanks' colliders: 2 m
            // for a radius of 10.
            const Vec2 offset = alongX ? Vec2{radius * 2.2f, 0} : Vec2{0, radius * 2.2f};
            const float height = rng_.Range(8.0f, 16.0f);
            for (float f : {-1.0f, 0.0f, 1.0f}) {
                Tank(c + offset * f, radius, height, g);
            }
            continue;
        }
        const float height = rng_.Range(8.0f, 16.0f);
        const Color wall = Pick(rng_, kIndustry);
        if (rng_.Value() < 0.35f) {
            CityBox& b = AddBox({strip.x0, 0, strip.z0}, {strip.x1, height, strip.z1}, CitySurface::Plain,
                                wall, wall, -1);
            b.hasRoof = false;
            const float ridge = 2.5f;
            plan_.gables.push_back({strip, height, ridge, strip.width() >= strip.depth(), kSteel, wall});
            AddCollider(g, {strip.x0, 0, strip.z0}, {strip.x1, height + ridge * 0.6f, strip.z1});
        } else {
            AddBox({strip.x0, 0, strip.z0}, {strip.x1, height, strip.z1}, CitySurface::Plain, wall,
                   Pick(rng_, kFlatRoof), g);
        }
    }
    // The shore test comes first, so lots away from the bay draw no number here.
    if (nearBayShore(lot) && rng_.Value() < 0.5f) {
        Crane(lot);
    }
}

// A lot counts as near when the bay comes within half a block pitch of it. The bay must already be
// in plan_.water and bayIndex_ must point to it, since the index is used without a test.
bool CityPlanner::nearBayShore(const GroundRect& lot) const {
    const GroundRect& bay = plan_.water[static_cast<size_t>(bayIndex_)];
    return lot.Inflated(pitch_ * 0.5f).Overlaps(bay);
}

void CityPlanner::Crane(const GroundRect& lot) {
    const GroundRect& bay = plan_.water[static_cast<size_t>(bayIndex_)];
    // A lot less than one pitch above the bay's z1 edge puts its crane on the z0 side with the jib
    // towards -z. Any other lot uses its x1 side and points the jib towards +x.
    const bool south = lot.z0 - bay.z1 < pitch_;
    const Vec2 foot = south ? Vec2{lot.center().x, lot.z0 + 3} : Vec2{lot.x1 - 3, lot.center().y};
    // The tallest mast is 50 m, and the jib's upper face lies 1.8 m above the mast, so 52 m is
    // enough for both.
    if (Headroom(GroundRect{foot.x, foot.y, foot.x, foot.y}.Inflated(30)) < 52) {
        return;
    }
    const float height = rng_.Range(35.0f, 50.0f);
    AddBox({foot.x - 1.5f, 0, foot.y - 1.5f}, {foot.x + 1.5f, height, foot.y + 1.5f}, CitySurface::Plain,
           kCraneYellow, kCraneYellow, BlockGroup());
    const float jib = 40;
    const Vec3 dir = south ? Vec3{0, 0, -1} : Vec3{1, 0, 0};
    // Moving the jib's centre 12 m along dir leaves 8 m behind the mast as the short arm and 32 m
    // in front. The beam is long on its own z axis, so the x direction needs the turn of 90
    // degrees.
    const Vec3 c = Vec3{foot.x, height + 1, foot.y} + dir * (jib * 0.5f - 8);
    plan_.beams.push_back({c, {1.6f, 1.6f, jib}, {0, south ? 0.0f : 90.0f, 0}, kCraneYellow});
}

// Plants a loose grid. Points 15 m apart that move by up to 5 m each way keep neighbours in a row
// or column at least 5 m apart. The pointer into plan_.water stays valid because the loop adds
// nothing but trees. A negative pondIndex_ means there is no pond to avoid.
void CityPlanner::PlanPark(const GroundRect& lot) {
    const GroundRect* pond = pondIndex_ >= 0 ? &plan_.water[static_cast<size_t>(pondIndex_)] : nullptr;
    const float spacing = 15;
    for (float z = lot.z0 + spacing * 0.5f; z < lot.z1; z += spacing) {
        for (float x = lot.x0 + spacing * 0.5f; x < lot.x1; x += spacing) {
            const Vec2 at{x + rng_.Range(-5.0f, 5.0f), z + rng_.Range(-5.0f, 5.0f)};
            if (rng_.Value() < 0.35f || (pond && pond->Inflated(5).Contains(at.x, at.y))) {
                continue;
            }
            Tree(at);
        }
    }
}

void CityPlanner::PlanPlaza(const GroundRect& lot) {
    const float spacing = 12;
    for (float x = lot.x0 + 6; x < lot.x1; x += spacing) {
        Tree({x, lot.z0 + 5});
        Tree({x, lot.z1 - 5});
    }
    const Vec2 c = lot.center();
    // The plinth is 12 m square but needs headroom over 16 m, which leaves 2 m around it.
    if (Headroom(GroundRect{c.x, c.y, c.x, c.y}.Inflated(8)) >= 1.2f) {
        AddBox({c.x - 6, 0, c.y - 6}, {c.x + 6, 1.2f, c.y + 6}, CitySurface::Plain, kConcrete, kConcrete,
               BlockGroup());
    }
}

} // namespace game::cityplan
