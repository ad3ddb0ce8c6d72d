/*
 * Draws frames into a framebuffer object in a GL context of its own and reads them back as an
 * image or a PNG file. Create builds the pieces in the order they depend on each other: context,
 * backend, then target. The calls that issue GL commands first make the context current, and
 * Render replaces the target when a frame's size differs before it hands the frame to the backend.
 */
#include "engine/render/Offscreen.h"

#include "engine/core/Log.h"
#include "engine/render/EglContext.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace engine {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height, std::string& error) {
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
    r->context_ = render_detail::EglContext::Create(error);
    if (!r->context_) {
        return nullptr;
    }
    r->backend_ = GlBackend::Create(error);
    if (!r->backend_ || !r->MakeTarget(width, height, error)) {
        return nullptr;
    }
    return r;
}

OffscreenRenderer::~OffscreenRenderer() {
    // GL objects can only be deleted while their context is current, so the target and the backend
    // go first. context_ is null here when Create failed at its first step.
    if (context_ && context_->MakeCurrent()) {
        FreeTarget();
        backend_.reset();
    }
}

const char* OffscreenRenderer::platform() const {
    return context_->platform();
}

bool OffscreenRenderer::MakeTarget(int width, int height, std::string& error) {
    FreeTarget();
    // A zero or negative size becomes 1 pixel.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    unsigned status = 0;
    if (!target_.Resize(width_, height_, status)) {
        error = "offscreen framebuffer of " + std::to_string(width_) + " x " + std::to_string(height_) +
                " is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

void OffscreenRenderer::FreeTarget() {
    target_.Free();
}

bool OffscreenRenderer::Upload(const Mesh& mesh) {
    return context_->MakeCurrent() && backend_->Upload(mesh);
}

void OffscreenRenderer::Render(const RenderFrame& frame) {
    if (!context_->MakeCurrent()) {
        Log::Error("render: offscreen GL context cannot be made current; frame skipped");
        return;
    }
    if (frame.width != width_ || frame.height != height_) {
        std::string error;
        if (!MakeTarget(frame.width, frame.height, error)) {
            Log::Error("render: " + error + "; frame skipped");
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer());
    backend_->Render(frame);
    // Hands the commands to the driver without waiting for them to complete; Finish is the call
    // that waits.
    glFlush();
}

void OffscreenRenderer::Finish() {
    if (context_->MakeCurrent()) {
        glFinish();
    }
}

Image OffscreenRenderer::ReadPixels() {
    if (!context_->MakeCurrent()) {
        return {};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer());
    return backend_->ReadPixels();
}

bool OffscreenRenderer::SavePng(const std::string& path, std::string& error) {
    return WritePng(path, ReadPixels(), error);
}

} // namespace engine
