/*
 * Sets up an offscreen OpenGL ES 2.0 context with EGL and reads its framebuffer back into memory.
 * Every path starts from the same surfaceless display and the same configuration request, which
 * lets a context from newContext be bound later to the pbuffer that create makes. An instance
 * holds the display, pbuffer and context, and a non-null display_ marks it as holding something to
 * release. Drawing and reading act on whatever is current on the calling thread, so makeCurrent
 * has to come first on a thread that did not call create.
 */
#include "platform/gl/HostGlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>

namespace {

// eglGetError reports the calling thread's latest EGL call and resets the code, so this must run
// straight after the failed call and before any cleanup.
std::string eglFailure(const char* what) {
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (EGL error 0x%x)", what, static_cast<unsigned>(eglGetError()));
  return text;
}

// The entry point is an extension and has to be looked up at run time. EGL returns the same
// display for the same arguments, so deleteContext reaches the display that newContext used
// without storing it.
EGLDisplay surfacelessDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// The display, initialised, and the one configuration every context and pbuffer uses.
bool displayAndConfig(EGLDisplay& display, EGLConfig& config, std::string& error) {
  display = surfacelessDisplay();
  if (display == EGL_NO_DISPLAY) {
    error = "no EGL surfaceless display (is libegl-mesa0 installed?)";
    return false;
  }
  // Initialising a display that is already initialised has no further effect, so each new context
  // can pass through here.
  if (!eglInitialize(display, nullptr, nullptr)) {
    error = eglFailure("eglInitialize");
    return false;
  }
  // The sizes are minimums, not exact values, and EGL_NONE ends the list.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES2_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_DEPTH_SIZE,
                                  16,
                                  EGL_NONE};
  config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed and still find nothing, hence the test of count. The message then
  // carries EGL_SUCCESS (0x3000).
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
    error = eglFailure("eglChooseConfig");
    return false;
  }
  return true;
}

const EGLint kContextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

}  // namespace

HostGlContext::~HostGlContext() { destroy(); }

// The new context is not made current and no object here keeps it: the caller passes it to
// deleteContext in the end.
void* HostGlContext::newContext(void* share, std::string& error) {
  EGLDisplay display;
  EGLConfig config;
  if (!displayAndConfig(display, config, error)) return nullptr;
  eglBindAPI(EGL_OPENGL_ES_API);
  EGLContext context =
      eglCreateContext(display, config, share != nullptr ? share : EGL_NO_CONTEXT, kContextAttribs);
  if (context == EGL_NO_CONTEXT) {
    error = eglFailure("eglCreateContext");
    return nullptr;
  }
  return context;
}

void HostGlContext::deleteContext(void* context) {
  EGLDisplay display = surfacelessDisplay();
  if (display != EGL_NO_DISPLAY && context != nullptr) eglDestroyContext(display, context);
}

// Whatever the object held before is released first, even if the new attempt then fails. The
// display is stored before the pbuffer and context are made because destroy() does nothing while
// display_ is null, and the failure paths rely on it to clean up.
bool HostGlContext::create(int width, int height, void* context) {
  destroy();
  EGLDisplay display;
  EGLConfig config;
  if (!displayAndConfig(display, config, error_)) return false;
  display_ = display;
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  surface_ = eglCreatePbufferSurface(display, config, surfaceAttribs);
  if (surface_ == EGL_NO_SURFACE) {
    surface_ = nullptr;
    // The error text is taken before destroy(), whose own EGL calls would replace the code.
    error_ = eglFailure("eglCreatePbufferSurface");
    destroy();
    return false;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  // Set before the next line reads it; destroy() later uses it to spare a context passed in by the
  // caller.
  ownsContext_ = context == nullptr;
  context_ = ownsContext_ ? eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttribs) : context;
  if (context_ == EGL_NO_CONTEXT) {
    context_ = nullptr;
    error_ = eglFailure("eglCreateContext");
    destroy();
    return false;
  }
  width_ = width;
  height_ = height;
  if (!makeCurrent()) {
    destroy();
    return false;
  }
  return true;
}

bool HostGlContext::makeCurrent() {
  // The pbuffer serves as both draw and read surface, so readPixels sees what was drawn.
  if (display_ == nullptr || !eglMakeCurrent(display_, surface_, surface_, context_)) {
    error_ = eglFailure("eglMakeCurrent");
    return false;
  }
  return true;
}

// Unbinds whichever context is current on the calling thread, even if it belongs to another
// instance.
void HostGlContext::releaseCurrent() {
  if (display_ != nullptr) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void HostGlContext::destroy() {
  if (display_ == nullptr) return;
  // EGL puts off destroying a context or surface while it is current, so both are unbound first.
  releaseCurrent();
  if (context_ != nullptr && ownsContext_) eglDestroyContext(display_, context_);
  if (surface_ != nullptr) eglDestroySurface(display_, surface_);
  // The display is shared by every context of the process; it is not terminated here.
  display_ = surface_ = context_ = nullptr;
  ownsContext_ = true;
  width_ = height_ = 0;
}

void HostGlContext::readPixels(uint8_t* rgba, bool topRowFirst) const {
  if (width_ <= 0 || height_ <= 0) return;
  // GL pads each row to the pack alignment. With 8 left set by other code, a width of 3 would give
  // rows of 16 bytes instead of 12 and overrun the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (!topRowFirst) return;
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  // Swaps rows in place from the outside in. With a height of 5, rows 0 and 4 and rows 1 and 3
  // change places, and row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* row = rgba + static_cast<size_t>(y) * rowBytes;
    std::swap_ranges(row, row + rowBytes, rgba + static_cast<size_t>(height_ - 1 - y) * rowBytes);
  }
}

// Without a created surface both sizes are 0 and the result is an empty vector.
std::vector<uint8_t> HostGlContext::readPixels() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * 4 * static_cast<size_t>(height_));
  if (!pixels.empty()) readPixels(pixels.data(), true);
  return pixels;
}
