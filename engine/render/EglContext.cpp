/*
 * Obtains an offscreen GL context through EGL. GetDisplay sets up one display for the process,
 * then Create walks kApis in order until a context can be made current, noting why each failed
 * attempt failed. The finished object owns its context and, where EGL demands a surface, a tiny
 * pbuffer; the destructor frees both and leaves the shared display alone. Create leaves the
 * context current on its own thread, and MakeCurrent brings it back after another context has
 * taken its place.
 */
#include "engine/render/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstring>
#include <mutex>

namespace engine::render_detail {
namespace {

// Matches whole names in a space-separated list. strstr alone would also accept a name that is
// just the beginning of a longer one, so both neighbours of a hit must be a space or an end of the
// list. A null list, which EGL returns when the query fails, counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool surfaceless = false;
    std::string error;
};

// One display for the whole process, initialised on first use and never terminated: terminating unloads the
// driver, and contexts come and go far more often than the process.
const Display& GetDisplay() {
    static Display d;
    static std::once_flag once;
    std::call_once(once, [] {
        const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (HasExtension(client, "EGL_MESA_platform_surfaceless") &&
            HasExtension(client, "EGL_EXT_platform_base")) {
            // An extension function need not be exported by the EGL library, so its address is
            // asked for at run time.
            auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                eglGetProcAddress("eglGetPlatformDisplayEXT"));
            if (getPlatformDisplay != nullptr) {
                EGLDisplay dpy =
                    getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                if (dpy != EGL_NO_DISPLAY && eglInitialize(dpy, nullptr, nullptr) == EGL_TRUE) {
                    d.display = dpy;
                    d.surfaceless = true;
                    return;
                }
            }
            // Create reads this text when no display was found at all, so it matters only if the
            // default display below fails too.
            d.error = "the surfaceless EGL platform did not initialise; ";
        } else {
            d.error = "EGL has no surfaceless platform; ";
        }
        EGLDisplay dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (dpy != EGL_NO_DISPLAY && eglInitialize(dpy, nullptr, nullptr) == EGL_TRUE) {
            d.display = dpy;
            return;
        }
        d.error += "the default EGL display did not initialise either";
    });
    return d;
}

struct Api {
    EGLenum api;
    EGLint renderableBit;
    EGLint attributes[7];
    const char* name;
};

// The order is the preference, as Create takes the first entry that works. Each attribute list
// ends in EGL_NONE; the desktop one fills all 7 slots with three pairs and that terminator.
const Api kApis[] = {
    {EGL_OPENGL_API,
     EGL_OPENGL_BIT,
     {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE},
     "OpenGL 3.3 core"},
    {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE}, "OpenGL ES 3.0"},
};

} // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string& error) {
    const Display& d = GetDisplay();
    if (d.display == EGL_NO_DISPLAY) {
        error = "no EGL display: " + d.error;
        return nullptr;
    }
    const char* ext = eglQueryString(d.display, EGL_EXTENSIONS);
    // Rendering always goes to framebuffer objects, so the context needs no surface where EGL allows that; a
    // small pbuffer stands in where it does not.
    const bool usePbuffer = !HasExtension(ext, "EGL_KHR_surfaceless_context");
    // A pbuffer is created from a config, so needing one forces a config even where contexts could
    // do without.
    const bool needConfig = usePbuffer || !HasExtension(ext, "EGL_KHR_no_config_context");
    std::unique_ptr<EglContext> c(new EglContext());
    c->display_ = d.display;
    c->surfacelessPlatform_ = d.surfaceless;
    std::string tried;
    for (const Api& api : kApis) {
        // The bound API decides which kind of context eglCreateContext makes, so this comes first
        // in each round.
        if (eglBindAPI(api.api) != EGL_TRUE) {
            tried += std::string(api.name) + ": API unavailable; ";
            continue;
        }
        EGLConfig config = EGL_NO_CONFIG_KHR;
        if (needConfig) {
            // A surface type of 0 lifts EGL's default demand for window support, which an
            // offscreen display may not offer.
            const EGLint want[] = {EGL_SURFACE_TYPE, usePbuffer ? EGL_PBUFFER_BIT : 0, EGL_RENDERABLE_TYPE,
                                   api.renderableBit, EGL_NONE};
            EGLint count = 0;
            if (eglChooseConfig(d.display, want, &config, 1, &count) != EGL_TRUE || count == 0) {
                tried += std::string(api.name) + ": no matching EGL config; ";
                continue;
            }
        }
        EGLContext ctx = eglCreateContext(d.display, config, EGL_NO_CONTEXT, api.attributes);
        if (ctx == EGL_NO_CONTEXT) {
            tried += std::string(api.name) + ": context creation failed; ";
            continue;
        }
        EGLSurface surface = EGL_NO_SURFACE;
        if (usePbuffer) {
            const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            surface = eglCreatePbufferSurface(d.display, config, size);
        }
        if ((usePbuffer && surface == EGL_NO_SURFACE) ||
            eglMakeCurrent(d.display, surface, surface, ctx) != EGL_TRUE) {
            // Both objects of a failed attempt are freed before the next API is tried.
            if (surface != EGL_NO_SURFACE) {
                eglDestroySurface(d.display, surface);
            }
            eglDestroyContext(d.display, ctx);
            tried += std::string(api.name) + ": cannot make the context current; ";
            continue;
        }
        c->context_ = ctx;
        c->pbuffer_ = surface == EGL_NO_SURFACE ? nullptr : surface;
        return c;
    }
    error = "no offscreen GL context: " + tried;
    return nullptr;
}

EglContext::~EglContext() {
    // Create allocates the object before it has a context, so one that failed for every API ends
    // here with nothing to free.
    if (context_ == nullptr) {
        return;
    }
    // EGL only marks a current context for deletion, so it is unbound first to let the destroy
    // take effect.
    if (eglGetCurrentContext() == context_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (pbuffer_ != nullptr) {
        eglDestroySurface(display_, pbuffer_);
    }
    eglDestroyContext(display_, context_);
}

bool EglContext::MakeCurrent() {
    if (eglGetCurrentContext() == context_) {
        return true;
    }
    EGLSurface s = pbuffer_ != nullptr ? pbuffer_ : EGL_NO_SURFACE;
    return eglMakeCurrent(display_, s, s, context_) == EGL_TRUE;
}

} // namespace engine::render_detail
