/*
 * Puts vehicles on the street loops and boats on the water loops of a city that has already been
 * built. Start looks up the city's "TrafficPaths" and "PointPaths" objects and hands them to
 * FillStreets and FillWater. For each street loop, FillStreets collects the way points, measures
 * the loop, chooses starting distances from the markers and the allowed spacing, and turns each
 * distance into a pose with PlaceAt. The driving itself is left to the components attached here,
 * which receive their settings from this one's fields.
 */
#include "game/world/CityTraffic.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "game/world/CarHideWhenFar.h"
#include "game/world/CityGenerator.h"
#include "game/world/NPCPath.h"
#include "game/world/NPCPathFollow.h"
#include "game/world/PathMoveController.h"
#include "game/world/PathPoint.h"
#include "game/world/WayPoint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

namespace {

// Distance checks of neighbouring vehicles fall in this many different frames.
constexpr int kCheckTurns = 16;

// A place on a closed polyline: the point, and the index of the vertex ahead of it.
struct LoopPlace {
    Vec3 at;
    int ahead = 0;
};

// start[i] is the distance along the loop to vertex i, ascending from 0. With starts 0, 100 and
// 250, a distance of 100 falls on vertex 1 with vertex 2 ahead, and 300 falls on the closing edge,
// with vertex 0 ahead. An edge of zero length gives its first vertex instead of dividing by zero.
LoopPlace PlaceAt(const std::vector<Vec3>& points, const std::vector<float>& start, float distance) {
    const size_t n = points.size();
    size_t k = static_cast<size_t>(std::upper_bound(start.begin(), start.end(), distance) - start.begin());
    k = k == 0 ? 0 : k - 1;
    const Vec3& a = points[k];
    const Vec3& b = points[(k + 1) % n];
    const float length = Vec3::Distance(a, b);
    const float t = length > 0 ? std::clamp((distance - start[k]) / length, 0.0f, 1.0f) : 0.0f;
    return {a + (b - a) * t, static_cast<int>((k + 1) % n)};
}

} // namespace

ROTOR_REFLECT(CityTraffic) {
    ROTOR_FIELD(generator, "the city whose loops are filled");
    ROTOR_FIELD(vehicles, "street vehicle templates");
    ROTOR_FIELD(vehicleSpacing, "m of loop per vehicle, at most");
    ROTOR_FIELD(smoothSpeed, "speed of gradually turning vehicles, m/s");
    ROTOR_FIELD(rotationSpeed, "their turn, fraction per second");
    ROTOR_FIELD(directSpeed, "speed of at-once turning vehicles, m/s, negative");
    ROTOR_FIELD(arrivedDistance, "arrival radius, m");
    ROTOR_FIELD(hideDistance, "vehicles hide beyond this, m");
    ROTOR_FIELD(boat, "boat template");
    ROTOR_FIELD(boatsPerPath, "boats on each water loop");
    ROTOR_FIELD(boatSpeed, "boat speed, m/s");
    ROTOR_FIELD(boatTurningSpeed, "boat turn, fraction per second");
}

// The generator must have built its city by now, as the lookup is not repeated. A city without one
// of the two path groups simply skips that part.
void CityTraffic::Start() {
    engine::Object* city = generator ? generator->city() : nullptr;
    if (!city) {
        engine::Log::Error("CityTraffic on \"" + name() + "\": no city has been built, so no traffic drives");
        return;
    }
    // The spacing is a divisor in FillStreets, so zero must not get through, and a tiny value
    // would flood the loops with vehicles.
    if (vehicleSpacing < 10) {
        engine::Log::Error("CityTraffic: vehicleSpacing " + std::to_string(vehicleSpacing) +
                           " m is below 10 m; using 10 m");
        vehicleSpacing = 10;
    }
    if (Transform* streets = city->transform().Find("TrafficPaths")) {
        FillStreets(*streets);
    }
    if (Transform* water = city->transform().Find("PointPaths")) {
        FillWater(*water);
    }
}

void CityTraffic::FillStreets(Transform& paths) {
    std::vector<engine::Object*> templates;
    for (const auto& v : vehicles) {
        if (v) {
            templates.push_back(v.Get());
        }
    }
    if (templates.empty()) {
        engine::Log::Error("CityTraffic: no vehicle templates, so the streets stay empty");
        return;
    }
    vehicleCount_ = 0;
    for (Transform* p : paths.children()) {
        auto* path = p->gameObject().GetComponent<NPCPath>();
        if (!path) {
            path = p->gameObject().AddComponent<NPCPath>();
        }
        for (Transform* child : p->children()) {
            const std::string& n = child->gameObject().name();
            // Markers share the "WayPoint_" prefix but carry "_ref"; they are left out here so
            // that they do not become corners of the loop.
            if (n.rfind("WayPoint_", 0) == 0 && n.find("_ref") == std::string::npos &&
                !child->gameObject().GetComponent<WayPoint>()) {
                child->gameObject().AddComponent<WayPoint>();
            }
        }
        // Called after the components have been added, and before arrayOfWayPoint is read.
        path->SetPath();
        std::vector<Vec3> points;
        for (const auto& w : path->arrayOfWayPoint) {
            points.push_back(w->transform().position());
        }
        const size_t n = points.size();
        if (n < 2) {
            continue;
        }
        std::vector<float> start(n, 0);
        for (size_t i = 1; i < n; ++i) {
            start[i] = start[i - 1] + Vec3::Distance(points[i - 1], points[i]);
        }
        // Adds the closing edge from the last point back to the first, which start does not
        // contain.
        const float length = start[n - 1] + Vec3::Distance(points[n - 1], points[0]);

        // Where each vehicle starts, as a distance along the loop, and the marker it starts from (0: none).
        std::vector<std::pair<float, int>> starts;
        // Markers are numbered from 1 and the search ends at the first gap: without number 3,
        // number 4 is not found.
        for (int k = 1;; ++k) {
            Transform* marker = p->Find("WayPoint_" + std::to_string(k) + "_ref");
            if (!marker) {
                break;
            }
            const Vec3 at = marker->position();
            // A marker counts as standing at its nearest way point, so its distance is simply that
            // vertex's entry in start.
            const auto nearest =
                std::min_element(points.begin(), points.end(), [&](const Vec3& a, const Vec3& b) {
                    return Vec3::Distance(a, at) < Vec3::Distance(b, at);
                });
            starts.push_back({start[static_cast<size_t>(nearest - points.begin())], k});
        }
        if (starts.empty()) {
            starts.push_back({0, 0});
        }
        // The gaps below are taken between neighbours, so the starts must be in order along the
        // loop. The marker count is fixed before the loop because the extra vehicles are appended
        // to the same vector.
        std::sort(starts.begin(), starts.end());
        const size_t markers = starts.size();
        for (size_t m = 0; m < markers; ++m) {
            const float from = starts[m].first;
            // The last gap runs past the end of the loop to the first marker; with a single marker
            // it is the whole loop.
            const float to = m + 1 < markers ? starts[m + 1].first : starts[0].first + length;
            // Rounding down and then dividing by extra + 1 keeps each gap below vehicleSpacing. A
            // 250 m gap at 100 m spacing gets 2 extra vehicles, about 83 m apart.
            const int extra = static_cast<int>((to - from) / vehicleSpacing);
            // Positions past the loop's length wrap to its beginning: on a 1000 m loop, 1050
            // becomes 50.
            for (int e = 1; e <= extra; ++e) {
                starts.push_back(
                    {std::fmod(from + (to - from) * static_cast<float>(e) / static_cast<float>(extra + 1),
                               length),
                     0});
            }
        }

        for (const auto& [distance, marker] : starts) {
            // The count runs on across loops, so names stay unique, and turning style and template
            // keep alternating from one loop to the next.
            const int index = vehicleCount_++;
            const bool smooth = index % 2 == 0;
            const LoopPlace place = PlaceAt(points, start, distance);
            const Vec3 ahead = points[static_cast<size_t>(place.ahead)];

            // At the scene's root: a pose without parents is the cheapest to read and set every step.
            engine::Object* v = world().CreateObject("Vehicle_" + std::to_string(index + 1));
            v->transform().SetPositionAndRotation(place.at, Quat::LookRotation(ahead - place.at));
            if (!smooth) {
                // Driven backwards along its backward axis, as the at-once turn leaves it.
                v->transform().SetRotation(
                    Quat::FromToRotation(Vec3::Back(), (ahead - place.at).Normalized()));
            }
            engine::Object* model = world().Instantiate(
                *templates[static_cast<size_t>(index) % templates.size()], &v->transform());
            model->transform().SetLocalPosition(Vec3::Zero());
            // An at-once vehicle's object has its backward axis pointing along the road, so its
            // model is turned by half a circle to face the way it drives. This and the negative
            // directSpeed belong together.
            model->transform().SetLocalRotation(smooth ? Quat::Identity() : Quat::AngleAxis(180, Vec3::Up()));

            auto* follow = v->AddComponent<NPCPathFollow>();
            follow->npcPath = path;
            follow->pathType = NPCPathFollow::PathType::loop;
            follow->smooth = smooth;
            follow->speed = smooth ? smoothSpeed : directSpeed;
            follow->rotationSpeed = rotationSpeed;
            follow->wayPointArrivedDistance = arrivedDistance;
            follow->startPoint = marker;
            // A vehicle without a marker begins partway along the loop, so it heads for the vertex
            // in front of it: one placed between vertices 3 and 4 gets 4. With a marker,
            // startPoint holds the marker's number and the index stays 0.
            follow->wayPointIndex = marker > 0 ? 0 : place.ahead;
            follow->autostartPath = true;

            auto* hide = v->AddComponent<CarHideWhenFar>();
            hide->maxDistance = hideDistance;
            // Gives phases from 0 to 15/16 in turn: index 5 gets 0.3125, and index 16 starts again
            // at 0.
            hide->checkPhase = static_cast<float>(index % kCheckTurns) / kCheckTurns;
        }
    }
}

// Without a boat template the water stays empty, and no error is logged.
void CityTraffic::FillWater(Transform& paths) {
    if (!boat) {
        return;
    }
    for (Transform* p : paths.children()) {
        // Each child of a water loop counts as a point, whatever its name, unlike on the streets.
        for (Transform* point : p->children()) {
            if (!point->gameObject().GetComponent<PathPoint>()) {
                point->gameObject().AddComponent<PathPoint>();
            }
        }
        auto* mover = p->gameObject().AddComponent<PathMoveController>();
        mover->objsToMove = {boat};
        mover->qtde = boatsPerPath;
        mover->speed = boatSpeed;
        mover->turningSpeed = boatTurningSpeed;
        mover->moveRigidyBody = true;
    }
}

} // namespace game
