/*
 * Runs a PaperEffect under a fuzzer with a settable clock and a hand-built Java environment.
 * fuzzSetUpProcess has to come first, because the other GL work here needs its context;
 * fuzzNewEffect then starts each input and fuzzFrameStep drives it. An event sent during Update
 * goes through g_vm to the fake environment and ends in callStaticVoidMethodV, which runs the
 * handler and copies the effect's bytes for fuzzFrameStep to compare. That path shares plain
 * globals without locking, so steps must stay on one thread.
 */
#include "fuzz/FuzzSupport.h"

#include <GLES2/gl2.h>
#include <android/log.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "effect/Clock.h"
#include "jni/EventCallback.h"
#include "platform/gl/HostGlContext.h"
#include "platform/log/LoggerHook.h"
#include "render/GlState.h"

namespace {

constexpr uint32_t kClockStartMs = 1000;
uint32_t g_nowMs = kClockStartMs;
uint32_t fuzzClock() { return g_nowMs; }

HostGlContext g_context;

// The library's log lines would drown libFuzzer's own.
void dropLogLine(int, const char*, const char*) {}

// The event delivery only attaches, looks up the listener, calls it and drops the class
// reference; this VM and its environment answer exactly those calls, and take the codes. A JNI call the
// delivery has no business making finds a null slot and crashes the input.
bool g_inUpdate = false;
// Set by each fuzzFrameStep and not cleared afterwards; callStaticVoidMethodV checks g_inUpdate
// before using it, so a pointer to a deleted effect is not followed.
PaperEffect* g_stepped = nullptr;
// Outlives the input: fuzzNewEffect does not reset it, so it stays until the next
// fuzzSetEventHandler call.
FuzzEventHandler g_handler = nullptr;
// The record as the last handler of the current step left it.
unsigned char g_afterHandler[sizeof(PaperEffect)];
bool g_handled = false;
// Only its address matters: it serves as both the class and the method handle, and nothing reads
// through it.
int g_anyClass;
jclass listenerClass() { return reinterpret_cast<jclass>(&g_anyClass); }
jmethodID callbackMethod() { return reinterpret_cast<jmethodID>(&g_anyClass); }

// With no exception ever pending, the delivery returns before it needs ExceptionOccurred,
// ExceptionClear or NewGlobalRef, so those slots can stay null.
jboolean noException(JNIEnv*) { return JNI_FALSE; }
jclass findClass(JNIEnv*, const char*) { return listenerClass(); }
jmethodID getStaticMethodId(JNIEnv*, jclass, const char*, const char*) { return callbackMethod(); }
void deleteLocalRef(JNIEnv*, jobject reference) {
  if (reference != listenerClass()) fuzzFail("DeleteLocalRef of a reference never handed out");
}
// The C++ wrapper CallStaticVoidMethod packs its arguments into a va_list and calls this slot, so
// this is the one to fill, not the variadic one.
void callStaticVoidMethodV(JNIEnv*, jclass, jmethodID, va_list args) {
  const jint code = va_arg(args, jint);
  if (!g_inUpdate || code < 1 || code > 4) {
    fuzzFail("event %d sent %s", static_cast<int>(code), g_inUpdate ? "in Update" : "outside Update");
  }
  if (g_handler != nullptr) g_handler(*g_stepped, code);
  // Copied after the handler, so the handler's own changes count as legitimate. A later event in
  // the same step replaces the copy. The copy is shallow: changes behind a pointer member go
  // unnoticed.
  std::memcpy(g_afterHandler, static_cast<const void*>(g_stepped), sizeof g_afterHandler);
  g_handled = true;
}

JNINativeInterface_ makeEnvFunctions() {
  JNINativeInterface_ functions{};
  functions.ExceptionCheck = &noException;
  functions.FindClass = &findClass;
  functions.GetStaticMethodID = &getStaticMethodId;
  functions.DeleteLocalRef = &deleteLocalRef;
  functions.CallStaticVoidMethodV = &callStaticVoidMethodV;
  return functions;
}
const JNINativeInterface_ g_envFunctions = makeEnvFunctions();
JNIEnv g_fakeEnv{&g_envFunctions};

// The delivery passes the address of g_env, so from the first event on g_env points to the fake
// environment.
jint attachCurrentThread(JavaVM*, void** env, void*) {
  *env = &g_fakeEnv;
  return JNI_OK;
}
JNIInvokeInterface_ makeVmFunctions() {
  JNIInvokeInterface_ functions{};
  functions.AttachCurrentThread = &attachCurrentThread;
  return functions;
}
const JNIInvokeInterface_ g_vmFunctions = makeVmFunctions();
JavaVM g_fakeVm{&g_vmFunctions};

void deleteTexture(GLuint& texture) {
  if (texture != 0) glDeleteTextures(1, &texture);
  texture = 0;
}

}  // namespace

void fuzzSetUpProcess() {
  if (!g_context.create(64, 64)) {
    fuzzFail("no GL context: %s", g_context.error().c_str());
  }
  dvlog::setLogger<&dropLogLine>();
  setClockSource(&fuzzClock);
  g_vm = &g_fakeVm;
}

void fuzzDeleteGlObjects() {
  if (g_program != 0) {
    // The library leaves its shaders attached; they go with the program.
    GLuint shaders[2];
    GLsizei count = 0;
    glGetAttachedShaders(g_program, 2, &count, shaders);
    // An attached shader is only marked here and freed once the program lets go of it. The names
    // must be fetched before glDeleteProgram, while the program can still be asked.
    for (GLsizei i = 0; i < count; ++i) glDeleteShader(shaders[i]);
    glDeleteProgram(g_program);
  }
  // GL may hand out the same names again, so a stale one kept here could delete an object of the
  // next input.
  g_program = 0;
  // GL ignores zero names, so this also works before the first Initialize.
  GLuint buffers[] = {g_positionBuffer, g_normalBuffer, g_texCoordBuffer, g_indexBuffer};
  glDeleteBuffers(4, buffers);
  g_positionBuffer = g_normalBuffer = g_texCoordBuffer = g_indexBuffer = 0;
  deleteTexture(g_frontTexture);
  deleteTexture(g_backTexture);
  deleteTexture(g_shadowTexture);
}

std::unique_ptr<PaperEffect> fuzzNewEffect() {
  fuzzDeleteGlObjects();
  g_nowMs = kClockStartMs;
  srand48(1);
  auto effect = std::make_unique<PaperEffect>();
  effect->Initialize();
  return effect;
}

// Wraps modulo 2^32: from 1000, advancing by 4294967295 gives 999, so an input can also move the
// clock backwards.
void fuzzAdvanceClock(uint32_t ms) { g_nowMs += ms; }

void fuzzFail(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

std::vector<uint8_t> fuzzReadTexture(unsigned texture, int width, int height) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  std::vector<uint8_t> pixels;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    // Widened before multiplying: 32768 x 16384 x 4 is 2^31, one more than an int holds.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    // Keeps rows packed as the vector expects; with an alignment of 8, a row of three pixels would
    // take 16 bytes, not 12. The setting stays in force afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  return pixels;
}

void fuzzSetEventHandler(FuzzEventHandler handler) { g_handler = handler; }

void fuzzFrameStep(PaperEffect& effect) {
  g_stepped = &effect;
  g_handled = false;
  g_inUpdate = true;
  effect.Update();
  // Lowered before Render, so an event sent while drawing aborts.
  g_inUpdate = false;
  // Without an event in this step the copy is stale and is not compared. The check precedes
  // Render, so writes made by Render do not count.
  if (g_handled &&
      std::memcmp(g_afterHandler, static_cast<const void*>(&effect), sizeof g_afterHandler) != 0) {
    fuzzFail("Update wrote its record after an event's handler had returned");
  }
  effect.Render();
}

uint8_t FuzzInput::byte() { return offset_ < size_ ? data_[offset_++] : 0; }

uint32_t FuzzInput::u32() {
  uint32_t value = 0;
  // First byte highest: 01 02 03 04 gives 0x01020304, and a lone last byte 01 gives 0x01000000.
  for (int i = 0; i < 4; ++i) value = (value << 8) | byte();
  return value;
}

int32_t FuzzInput::size() {
  static const int32_t kEdges[] = {0,
                                   -1,
                                   1,
                                   2,
                                   4096,
                                   4097,
                                   16384,
                                   46341,
                                   65536,
                                   std::numeric_limits<int32_t>::max(),
                                   std::numeric_limits<int32_t>::min()};
  constexpr int kEdgeCount = sizeof kEdges / sizeof kEdges[0];
  const uint8_t choice = byte();
  if (choice < kEdgeCount) return kEdges[choice];
  // Eleven edges take choices 0 to 10, so 11 gives 1 and 0xEF gives 229. Adding an edge shifts
  // this range and changes what saved inputs mean.
  if (choice < 0xF0) return 1 + (choice - kEdgeCount);  // the common case: small sizes
  return static_cast<int32_t>(u32());
}

float FuzzInput::number() {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  static const float kAwkward[] = {0.0f,
                                   -0.0f,
                                   1.0f,
                                   -1.0f,
                                   0.5f,
                                   0.05f,
                                   -0.05f,
                                   0.25f,
                                   0.75f,
                                   2.0f,
                                   5.0f,
                                   1e-3f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   kInf,
                                   -kInf,
                                   std::numeric_limits<float>::denorm_min(),
                                   -std::numeric_limits<float>::denorm_min(),
                                   std::numeric_limits<float>::min(),
                                   1e30f,
                                   -1e30f,
                                   std::numeric_limits<float>::max(),
                                   -std::numeric_limits<float>::max(),
                                   4294967.5f,
                                   4294968.0f};
  constexpr int kAwkwardCount = sizeof kAwkward / sizeof kAwkward[0];
  const uint8_t choice = byte();
  if (choice < kAwkwardCount) return kAwkward[choice];
  // The table takes choices 0 to 23, so 24 gives 0, 88 gives 1 and 191 gives 2.609375. From 0xC0
  // on, four more bytes are read.
  if (choice < 0xC0) return (choice - kAwkwardCount) / 64.0f;  // ordinary fractions and seconds
  const uint32_t bits = u32();
  float value;
  // Copies the bit pattern unchanged; a cast would convert the integer's value instead.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
