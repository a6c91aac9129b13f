#include "engine/platform/sdl/Presenter.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>


namespace eng {

namespace {

// Whether a space-separated extension list names `name` (a whole word, not a prefix of another).
bool listsExtension(const char* list, std::string_view name) {
    if (!list) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == name) return true;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

// Whether the current EGL surface still holds its picture after a swap. A pixel buffer (the offscreen
// driver's) is never swapped; a window is asked to preserve its contents, and may decline.
bool eglSurfaceKeepsItsPicture(EGLDisplay display, EGLSurface surface) {
    if (eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) return true;
    EGLint id = 0, count = 0, types = 0;
    EGLConfig config = nullptr;
    if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &id)) return false;
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    if (!eglChooseConfig(display, wanted, &config, 1, &count) || count != 1) return false;
    if (!eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types)) return false;
    // A configuration that makes neither windows nor pixmaps made a pixel buffer.
    return (types & EGL_PBUFFER_BIT) && !(types & (EGL_WINDOW_BIT | EGL_PIXMAP_BIT));
}

template <typename F>
F glFunction(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

using CopySubBufferFn = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
using SwapWithDamageFn = EGLBoolean (*)(EGLDisplay, EGLSurface, const EGLint* rects, EGLint count);

}  // namespace

std::vector<PixelRect> clipToDrawable(const std::vector<PixelRect>& rects, int w, int h) {
    std::vector<PixelRect> out;
    for (const PixelRect& r : rects) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, w), y1 = std::min(r.y + r.height, h);
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return out;
}

void Presenter::attach(SDL_Window* window, bool wantKeptPicture) {
    detach();
    window_ = window;
    // EGL first: with an EGL context current, GLX names must not even be looked up (an EGL loader may
    // hand out stubs for any name).
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) attachEgl(wantKeptPicture);
    else if (wantKeptPicture) attachGlx();
}

void Presenter::attachEgl(bool wantKeptPicture) {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return;
    keepsPicture_ = wantKeptPicture && eglSurfaceKeepsItsPicture(display, surface);
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (listsExtension(extensions, "EGL_KHR_swap_buffers_with_damage"))
        swapWithDamage_ = reinterpret_cast<void*>(eglGetProcAddress("eglSwapBuffersWithDamageKHR"));
    else if (listsExtension(extensions, "EGL_EXT_swap_buffers_with_damage"))
        swapWithDamage_ = reinterpret_cast<void*>(eglGetProcAddress("eglSwapBuffersWithDamageEXT"));
    if (swapWithDamage_) method_ = Method::SwapWithDamage;
}

bool Presenter::attachGlx() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    auto currentContext = glFunction<void* (*)()>("glXGetCurrentContext");
    auto currentDisplay = glFunction<void* (*)()>("glXGetCurrentDisplay");
    auto currentDrawable = glFunction<unsigned long (*)()>("glXGetCurrentDrawable");
    auto queryContext = glFunction<int (*)(void*, void*, int, int*)>("glXQueryContext");
    auto queryExtensions = glFunction<const char* (*)(void*, int)>("glXQueryExtensionsString");
    if (!currentContext || !currentDisplay || !currentDrawable || !queryContext || !queryExtensions) return false;
    void* context = currentContext();
    void* display = currentDisplay();
    const unsigned long drawable = currentDrawable();
    constexpr int kGlxScreen = 0x800C;  // GLX_SCREEN
    int screen = 0;
    if (!context || !display || !drawable || queryContext(display, context, kGlxScreen, &screen) != 0) return false;
    if (!listsExtension(queryExtensions(display, screen), "GLX_MESA_copy_sub_buffer")) return false;
    copySubBuffer_ = reinterpret_cast<void*>(glFunction<CopySubBufferFn>("glXCopySubBufferMESA"));
    if (!copySubBuffer_) return false;
    glxDisplay_ = display;
    glxDrawable_ = drawable;
    method_ = Method::CopySubBuffer;
    // Nothing ever swaps the back buffer: it keeps every frame drawn into it.
    keepsPicture_ = true;
    return true;
}

const char* Presenter::methodName() const {
    switch (method_) {
        case Method::SwapWithDamage: return "swap with damage";
        case Method::CopySubBuffer: return "sub-buffer copies";
        case Method::Swap: break;
    }
    return "swap";
}

double Presenter::present(const std::vector<PixelRect>& changed, int w, int h) {
    if (!window_ || w <= 0 || h <= 0) return 0;
    std::vector<PixelRect> rects = clipToDrawable(changed, w, h);
    if (changed.empty()) rects = {{0, 0, w, h}};
    double area = 0;
    for (const PixelRect& r : rects) area += double(r.width) * r.height;
    const double share = std::min(1.0, area / (double(w) * h));
    switch (method_) {
        case Method::CopySubBuffer: {
            auto copy = reinterpret_cast<CopySubBufferFn>(copySubBuffer_);
            for (const PixelRect& r : rects) copy(glxDisplay_, glxDrawable_, r.x, r.y, r.width, r.height);
            return share;
        }
        case Method::SwapWithDamage:
            if (!changed.empty()) {
                std::vector<EGLint> flat;
                for (const PixelRect& r : rects) flat.insert(flat.end(), {r.x, r.y, r.width, r.height});
                auto swap = reinterpret_cast<SwapWithDamageFn>(swapWithDamage_);
                // Nothing changed inside the drawable: the window already shows this frame.
                if (flat.empty() || swap(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), flat.data(),
                                         static_cast<EGLint>(rects.size())))
                    return share;
            }
            break;
        case Method::Swap: break;
    }
    // A pixel buffer's swap finishes nothing: its frames would pile up in the driver and be drawn in a
    // burst, late, every few frames. Finish each now (a window's swap does it anyway).
    glFlush();
    SDL_GL_SwapWindow(window_);
    return 1;
}

}  // namespace eng
