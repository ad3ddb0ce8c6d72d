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
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen framebuffer of " + std::to_string(width_) + " x " + std::to_string(height_) +
                " is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

void OffscreenRenderer::FreeTarget() {
    if (framebuffer_ != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colorBuffer_);
        glDeleteRenderbuffers(1, &depthBuffer_);
        framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
    }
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
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    backend_->Render(frame);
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
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return backend_->ReadPixels();
}

bool OffscreenRenderer::SavePng(const std::string& path, std::string& error) {
    return WritePng(path, ReadPixels(), error);
}

} // namespace engine
