/*
 * Keeps a cached list of points and submits one line per pair of neighbours on each update while
 * the overlay is on. The cache depends on the child count alone, so renaming a child without
 * changing the count does not refresh it.
 */
#include "game/world/DrawPath.h"

#include "engine/core/Transform.h"
#include "engine/render/DebugDraw.h"

namespace game {

ROTOR_REFLECT(DrawPath) {
    ROTOR_FIELD(pathName, "the points' name before -w-");
    ROTOR_FIELD(loop, "join the last point to the first");
    ROTOR_FIELD(color, "line colour");
    ROTOR_FIELD(showPath, "draw at all");
    ROTOR_FIELD(path, "the points by index");
    ROTOR_FIELD(lastCount, "child count at the last refill");
    ROTOR_FIELD(steps, "kept for the authoring tool");
    ROTOR_METHOD(Draw);
}

void DrawPath::Update() {
    // The lines only show on the developer overlay, so without it there is nothing to do.
    if (showPath && engine::DebugDraw::overlay) {
        Draw();
    }
}

void DrawPath::Draw() {
    const int children = transform().childCount();
    if (children != lastCount) {
        lastCount = children;
        path.clear();
        for (int i = 0; i < children; ++i) {
            engine::Transform* p = transform().Find(pathName + "-w-" + std::to_string(i));
            // A missing name still takes a slot, so list positions match the numbers in the names.
            path.emplace_back(p ? &p->gameObject() : nullptr);
        }
    }
    const size_t n = path.size();
    // The size is unsigned, so n - 1 would wrap round on an empty list. A loop of three points has
    // three segments, the last from 2 to (2 + 1) % 3 = 0.
    const size_t segments = loop ? n : (n == 0 ? 0 : n - 1);
    for (size_t i = 0; n >= 2 && i < segments; ++i) {
        const auto& a = path[i];
        const auto& b = path[(i + 1) % n];
        if (a && b) {
            engine::DebugDraw::DrawLine(a->transform().position(), b->transform().position(), color);
        }
    }
}

} // namespace game
