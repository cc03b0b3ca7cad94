// The page's way into the core, in place of the JNI entry points: set up the context and
// the view, hand over the pictures, set up the item, start any kind of delete and step a
// frame at a time the page gives. Events go to the page's Module.dvEvent while the step
// runs, in order.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <new>

#include <android/log.h>

#include "effect/Clock.h"
#include "effect/EventSink.h"
#include "effect/PaperEffect.h"

namespace {

PaperEffect* g_effect = nullptr;
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE g_context = 0;
// The page owns the clock: it sets the time of each frame before stepping it, from its
// virtual clock or from the page's own.
uint32_t g_nowMs = 0;

constexpr int kRgba8888 = 1;

}  // namespace

extern "C" uint32_t dv_monotonicMilliseconds(void) { return g_nowMs; }

EM_JS(void, dv_sendEvent, (int code), { if (Module.dvEvent) Module.dvEvent(code); });

void callback_from_native_to_java(int code) { dv_sendEvent(code); }

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  emscripten_log(EM_LOG_CONSOLE | (prio >= ANDROID_LOG_ERROR ? EM_LOG_ERROR : 0), "%s: %s", tag, text);
  return 1;
}

extern "C" {

// A WebGL 1 context on the canvas (a CSS selector), current from now on, and a new
// instance. Returns 0 where WebGL is not to be had.
EMSCRIPTEN_KEEPALIVE int dv_create(const char* canvas, int keepDrawing) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = 1;
  attributes.depth = 1;
  attributes.stencil = 0;
  attributes.antialias = 0;
  attributes.premultipliedAlpha = 1;
  attributes.preserveDrawingBuffer = keepDrawing;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  g_context = emscripten_webgl_create_context(canvas, &attributes);
  if (g_context <= 0) {
    g_context = 0;
    return 0;
  }
  emscripten_webgl_make_context_current(g_context);
  delete g_effect;
  g_effect = new (std::nothrow) PaperEffect();
  return g_effect != nullptr ? 1 : 0;
}

// The program and buffers in the current context; the pictures and the item come again.
EMSCRIPTEN_KEEPALIVE int dv_initialize() {
  if (g_effect == nullptr) return 0;
  return g_effect->Initialize();
}

// The instance and the context go; after a lost context the page creates both again.
EMSCRIPTEN_KEEPALIVE void dv_destroy() {
  delete g_effect;
  g_effect = nullptr;
  if (g_context != 0) emscripten_webgl_destroy_context(g_context);
  g_context = 0;
}

EMSCRIPTEN_KEEPALIVE int dv_initView(int width, int height) {
  if (g_effect == nullptr) return 0;
  return g_effect->InitView(width, height, 0.0f, 0.0f, 0.0f);
}

// Premultiplied RGBA pixels, rows packed, top row first (as an ARGB_8888 bitmap's).
EMSCRIPTEN_KEEPALIVE int dv_setPaper(int width, int height, void* rgba) {
  if (g_effect == nullptr) return 0;
  return g_effect->SetPaperBitmap(width, height, kRgba8888, rgba, 0, 0, 0, nullptr);
}

EMSCRIPTEN_KEEPALIVE int dv_setShadow(int width, int height, void* rgba) {
  if (g_effect == nullptr) return 0;
  return g_effect->SetShadowBitmap(width, height, kRgba8888, rgba);
}

// The item in fractions of the view; the picture is the whole paper, unturned.
EMSCRIPTEN_KEEPALIVE int dv_initModel(float left, float top, float width, float height, float restFraction,
                                      int gesture, int mode) {
  if (g_effect == nullptr) return 0;
  return g_effect->InitModel(left, top, width, height, restFraction, 0.0f, 0.0f, 1.0f, 1.0f, gesture != 0, 0,
                             mode);
}

// Flicks in view sizes per second, y upward.
EMSCRIPTEN_KEEPALIVE void dv_start(float seconds, float ballScale, float dropSeconds, float flickX, float flickY,
                                   float depth, float from, float to) {
  if (g_effect == nullptr) return;
  g_effect->StartAnimation(seconds, ballScale, dropSeconds, flickX, flickY, depth, from, to);
}

// Everything a call until the next step reads the clock at sees this time.
EMSCRIPTEN_KEEPALIVE void dv_setTime(uint32_t milliseconds) { g_nowMs = milliseconds; }

EMSCRIPTEN_KEEPALIVE void dv_step() {
  if (g_effect == nullptr) return;
  g_effect->Update();
  g_effect->Render();
}

}  // extern "C"
