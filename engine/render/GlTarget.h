#pragma once
// A framebuffer object with an RGBA8 colour and a 24-bit depth renderbuffer, for drawing away from the screen
// (the offscreen renderer's target, the cameras' target below the screen's size). Needs a current GL
// context; GL names are kept as plain unsigned so that GL headers stay in the .cpp files.

namespace engine::render_detail {

class GlTarget {
public:
    // (Re)allocates both buffers at width x height pixels and leaves the framebuffer bound; false when the
    // framebuffer is incomplete, with the GL status in status.
    bool Resize(int width, int height, unsigned& status);
    // Frees the framebuffer and its buffers, leaving framebuffer 0 bound; nothing to do when none exists.
    void Free();

    unsigned framebuffer() const { return framebuffer_; } // GL name; 0 until Resize
    int width() const { return width_; }                  // pixels
    int height() const { return height_; }                // pixels

private:
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace engine::render_detail
