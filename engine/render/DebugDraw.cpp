/*
 * Collects coloured line segments with an expiry time and passes them on to the render frame. The
 * static entry point finds the current world's instance and does nothing without one; Add stamps
 * the expiry, Emit copies the lines out while the overlay is on, and the end of the frame drops
 * the expired ones.
 */
#include "engine/render/DebugDraw.h"

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/RenderFrame.h"

#include <algorithm>

namespace engine {

bool DebugDraw::overlay = false;

DebugDraw::DebugDraw(World& world) : world_(world) {}

void DebugDraw::DrawLine(const Vec3& from, const Vec3& to, const Color& color, float duration) {
    if (World* w = World::CurrentOrNull()) {
        w->GetSystem<DebugDraw>().Add(from, to, color, duration);
    }
}

void DebugDraw::Add(const Vec3& from, const Vec3& to, const Color& color, float duration) {
    // A line added at 10 s for 2 s expires at 12; a negative duration counts as 0.
    lines_.push_back({from, to, color, world_.time().time + std::max(0.0f, duration)});
}

void DebugDraw::Emit(RenderFrame& frame) const {
    if (!overlay) {
        return;
    }
    for (const Line& l : lines_) {
        // Taken before the two points go in, so that it is the index of the first.
        const auto first = static_cast<uint32_t>(frame.linePoints.size());
        frame.linePoints.push_back({l.from, kWidth, l.color});
        frame.linePoints.push_back({l.to, kWidth, l.color});
        frame.lines.push_back({nullptr, 0, first, 2, false});
    }
}

void DebugDraw::OnInputRefresh(World& world) {
    if (world.input().GetKeyDown("f3")) {
        overlay = !overlay;
    }
}

void DebugDraw::OnEndOfFrame(World& world) {
    const double now = world.time().time;
    std::erase_if(lines_, [now](const Line& l) { return l.expiry <= now; });
}

} // namespace engine
