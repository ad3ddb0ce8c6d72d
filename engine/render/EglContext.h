#pragma once
// A GL context without any window or display server, through EGL: Mesa's surfaceless platform first, a
// pbuffer on the default display otherwise. Desktop OpenGL 3.3 core is preferred, OpenGL ES 3.0 accepted.
// Internal to the offscreen renderer; EGL headers stay in the .cpp because they clash with libepoxy's GL
// header.

#include <memory>
#include <string>

namespace engine::render_detail {

class EglContext {
public:
    // A new context made current; null with every reason tried when no context can be had.
    static std::unique_ptr<EglContext> Create(std::string& error);
    // Releases the context (the process-wide display stays).
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes this context current on the calling thread.
    bool MakeCurrent();
    // Where the context came from: "surfaceless" (Mesa's platform) or "default display".
    const char* platform() const { return surfacelessPlatform_ ? "surfaceless" : "default display"; }

private:
    EglContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* pbuffer_ = nullptr;
    bool surfacelessPlatform_ = false;
};

} // namespace engine::render_detail
