// What both fuzz targets share: one Mesa context for the whole run, a clock that moves
// only when an input says so, a JVM stand-in that takes the frame step's events, GL
// clean-up between inputs, and a reader that turns fuzz bytes into arguments.
#ifndef DV_FUZZ_FUZZ_SUPPORT_H
#define DV_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/PaperEffect.h"

// Once per process: makes the surfaceless context current, installs the clock and the
// event stand-in, and drops the library's log lines. Aborts when no context can be had,
// since nothing could be fuzzed.
void fuzzSetUpProcess();

// A fresh instance for one input, as an app's GL thread sets it up, with the clock at a
// fixed start, the random generator reseeded and the event record cleared, so that each
// input runs the same way every time. The GL objects of the previous input are deleted
// first: the library leaves them to the app's context.
std::unique_ptr<PaperEffect> fuzzNewEffect();
// Deletes the program, buffers and textures that the last Initialize and uploads made.
void fuzzDeleteGlObjects();

void fuzzAdvanceClock(uint32_t ms);

// Reports a broken rule and aborts, which makes libFuzzer keep the input as a crash.
[[noreturn]] __attribute__((format(printf, 1, 2))) void fuzzFail(const char* format, ...);

// The RGBA bytes of a texture, rows from its first one, read through a framebuffer it is
// attached to; empty when GL cannot render into it (no such texture, or too large).
std::vector<uint8_t> fuzzReadTexture(unsigned texture, int width, int height);

// What the app's listener does with each event, inside Update; null: nothing.
using FuzzEventHandler = void (*)(PaperEffect& effect, int code);
void fuzzSetEventHandler(FuzzEventHandler handler);

// Update and Render as the frame-step entry runs them; aborts when an event arrives
// outside Update or has a code other than 1 to 4, or when Update writes its record after
// a handler has returned (which would undo what the handler set up or started).
void fuzzFrameStep(PaperEffect& effect);

// Reads arguments from the input; past its end every read gives zero.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return offset_ >= size_; }
  uint8_t byte();
  uint32_t u32();
  // Small values most of the time, the edges of the type when asked for.
  int32_t size();
  // A value from the table of awkward floats (NaN, infinities, signed zeros, denormals,
  // huge values, the thresholds of the effect), or any 32-bit pattern.
  float number();

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

#endif
