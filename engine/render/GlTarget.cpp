/*
 * Keeps a framebuffer and its two renderbuffers, whose names are created once while their storage
 * is replaced on every Resize. The three names are made and dropped together, so a nonzero
 * framebuffer name stands for all of them.
 */
#include "engine/render/GlTarget.h"

#include <epoxy/gl.h>

namespace engine::render_detail {

bool GlTarget::Resize(int width, int height, unsigned& status) {
    if (framebuffer_ == 0) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    // Stored before the completeness check, so width() and height() give the requested size even
    // when Resize returns false.
    width_ = width;
    height_ = height;
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void GlTarget::Free() {
    if (framebuffer_ != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
        // Zeroed names make a second Free do nothing and let a later Resize create new objects.
        framebuffer_ = color_ = depth_ = 0;
        width_ = height_ = 0;
    }
}

} // namespace engine::render_detail
