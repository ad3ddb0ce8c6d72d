#pragma once
// Rendering without a window: an EGL context of its own (no display server needed; Mesa's software renderer
// works), a framebuffer object sized to each frame, read back to RGBA and written to PNG. Used by the image
// tests, the benchmarks and the screenshot path.

#include "engine/render/GlBackend.h"
#include "engine/render/GlTarget.h"
#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>

namespace engine {

namespace render_detail {
class EglContext;
}

class OffscreenRenderer final : public RenderBackend {
public:
    // A renderer with a width x height pixel target; null with the reason when no GL context can be had.
    static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::string& error);
    // Frees the target, the backend and the context.
    ~OffscreenRenderer() override;

    // Draws the frame into the target, first resizing the target to the frame's size.
    void Render(const RenderFrame& frame) override;
    // Figures of the last frame.
    const RenderStats& stats() const override { return backend_->stats(); }
    // "opengl offscreen".
    const char* name() const override { return "opengl offscreen"; }
    bool Holds(const Mesh& mesh) const override { return backend_->Holds(mesh); }
    bool Holds(const Texture& texture) const override { return backend_->Holds(texture); }
    // Uploads the mesh into the offscreen context.
    bool Upload(const Mesh& mesh) override;
    // The last frame's pixels, bottom row first, opaque.
    Image ReadPixels() override;
    // True: frames are drawn into the target.
    bool drawsPixels() const override { return true; }
    // Waits until the GPU has finished every command given so far (for timing).
    void Finish();
    // Writes the last frame to a PNG file; false with the reason on failure.
    bool SavePng(const std::string& path, std::string& error);

    int width() const { return width_; }   // target width, pixels
    int height() const { return height_; } // target height, pixels
    // The GL backend that draws (for its upload counter and renderer name).
    GlBackend& backend() { return *backend_; }
    // "surfaceless" (Mesa's EGL platform) or "default display".
    const char* platform() const;

private:
    OffscreenRenderer() = default;
    bool MakeTarget(int width, int height, std::string& error);
    void FreeTarget();

    std::unique_ptr<render_detail::EglContext> context_;
    std::unique_ptr<GlBackend> backend_;
    render_detail::GlTarget target_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace engine
