#pragma once
// The one interface every renderer backend offers: draw a frame, report what it cost.

#include "engine/render/Image.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderPlan.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class RenderBackend {
public:
    // Backends are owned through this interface.
    virtual ~RenderBackend() = default;

    // Draws (or, for the null backend, plans and counts) one frame.
    virtual void Render(const RenderFrame& frame) = 0;
    // Figures of the last Render.
    virtual const RenderStats& stats() const = 0;
    // Short name for logs ("null", "opengl").
    virtual const char* name() const = 0;
    // The pixels of the last frame, bottom row first, opaque; an empty image when the backend draws nothing.
    virtual Image ReadPixels() { return {}; }
    // Whether frames are drawn into pixels ReadPixels can give (false for the null backend).
    virtual bool drawsPixels() const { return false; }
    // Whether the backend holds its own copy of the mesh as it is now (so the mesh's lists may be freed).
    virtual bool Holds(const Mesh&) const { return false; }
    // Uploads the mesh ahead of drawing it; false when the backend keeps no copies or the mesh is refused.
    virtual bool Upload(const Mesh&) { return false; }
    // Whether the backend holds its own copy of the texture as it is now (so its pixels may be freed).
    virtual bool Holds(const Texture&) const { return false; }
};

// Plans every frame exactly as a drawing backend would and counts the draw calls; draws nothing. For headless
// runs and tests. A run that never reads the figures (the headless runner) can leave planning off: the frames
// are then dropped unplanned and the figures stay at zero.
class NullBackend final : public RenderBackend {
public:
    // Plans every frame unless plans is false.
    explicit NullBackend(bool plans = true) : plans_(plans) {}
    // Plans the frame, when planning is on.
    void Render(const RenderFrame& frame) override {
        if (plans_) {
            plan_.Build(frame, QualitySettings::renderScale());
        }
    }
    // Figures of the last plan.
    const RenderStats& stats() const override { return plan_.stats; }
    // "null".
    const char* name() const override { return "null"; }
    // The plan of the last frame, for tests.
    const RenderPlan& plan() const { return plan_; }

private:
    bool plans_; // whether frames are planned
    RenderPlan plan_;
};

} // namespace engine
