#pragma once
// The OpenGL 3.3 core (or OpenGL ES 3.0) backend: a forward renderer that executes a RenderPlan into the
// framebuffer bound when Render is called (0 for a window, an FBO offscreen). Meshes and textures are
// uploaded on first use and again only when their version changes; GPU copies are freed when the resources
// are destroyed.

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderResource.h"

#include <memory>
#include <string>

namespace engine {

class GlBackend final : public RenderBackend, private ResourceReleaseListener {
public:
    // Needs a current GL context of at least OpenGL 3.3 core or OpenGL ES 3.0; null with the reason
    // otherwise.
    static std::unique_ptr<GlBackend> Create(std::string& error);
    // Frees every GPU object; the context must still be current.
    ~GlBackend() override;

    // Plans and draws a frame into the bound framebuffer.
    void Render(const RenderFrame& frame) override;
    // Figures of the last frame.
    const RenderStats& stats() const override;
    // "opengl".
    const char* name() const override { return "opengl"; }
    // Reads the bound framebuffer at the size of the last frame.
    Image ReadPixels() override;
    // True: frames are drawn into the current context's framebuffer.
    bool drawsPixels() const override { return true; }
    // Whether the mesh as it is now has been uploaded.
    bool Holds(const Mesh& mesh) const override;
    // Uploads the mesh into the current context.
    bool Upload(const Mesh& mesh) override;
    // Whether the texture as it is now has been uploaded.
    bool Holds(const Texture& texture) const override;

    // Mesh and texture uploads since creation (a static scene uploads once).
    int uploadCount() const;
    // The driver's renderer string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& rendererName() const;

private:
    struct Impl;
    explicit GlBackend(std::unique_ptr<Impl> impl);
    void OnResourceReleased(uint64_t id) override;

    std::unique_ptr<Impl> impl_;
};

} // namespace engine
