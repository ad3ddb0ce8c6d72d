#pragma once
// Debug lines for developers: authoring helpers draw paths and curves here. The lines are kept for their
// time whether or not they show, and they show only while the developer overlay is on (off unless a
// developer switches it with F3), so the player never sees them.

#include "engine/core/System.h"
#include "engine/math/MathUtil.h"

#include <vector>

namespace engine {

class World;
struct RenderFrame;

class DebugDraw : public System {
public:
    // One line segment.
    struct Line {
        Vec3 from;     // world, metres
        Vec3 to;       // world, metres
        Color color;   // line colour
        double expiry; // game time after which it goes, seconds
    };

    explicit DebugDraw(World& world);

    // The developer overlay: debug lines are drawn while it is on. Off by default.
    static bool overlay;
    // Line width on screen, metres.
    static constexpr float kWidth = 0.15f;

    // Adds a line to the current world for duration seconds of game time (0: this frame only).
    static void DrawLine(const Vec3& from, const Vec3& to, const Color& color, float duration = 0);
    // The lines kept now.
    const std::vector<Line>& lines() const { return lines_; }
    // Adds a line to this world.
    void Add(const Vec3& from, const Vec3& to, const Color& color, float duration);
    // Adds the kept lines to a frame when the overlay is on.
    void Emit(RenderFrame& frame) const;

    // F3 switches the overlay.
    void OnInputRefresh(World& world) override;
    // Drops lines whose time is over.
    void OnEndOfFrame(World& world) override;

private:
    World& world_;
    std::vector<Line> lines_;
};

} // namespace engine
