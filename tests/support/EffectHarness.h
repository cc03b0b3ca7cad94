// Helpers of the model, animation and event tests: an effect record ready for model
// set-up without a GL context, a clock the test moves, and a recording Java listener on
// the test JVM with a frame step run as the JNI step entry runs it.
#ifndef DV_TESTS_EFFECT_HARNESS_H
#define DV_TESTS_EFFECT_HARNESS_H

#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/PaperEffect.h"

// The camera of a 15 degree field of view, as the viewport set-up leaves it.
constexpr float kCameraDistance = 7.59575411f;
constexpr float kTanHalfFov = 0.131652498f;

// A record with the mesh's vertex arrays (as Initialize allocates them), the view size
// known and the view ready: what InitModel and Update expect.
std::unique_ptr<PaperEffect> newEffect(int viewWidth = 1080, int viewHeight = 1920);

// Replaces the library's clock for its lifetime; time moves only when the test says so.
class TestClock {
 public:
  explicit TestClock(uint32_t startMs = 1000);
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
  void set(uint32_t ms);
  void advance(uint32_t ms);
};

// Installs com.mox.android.visualeffect.test.EventRecorder as the app's listener, and
// points the library's JNI globals at the test JVM on this thread. The handler throws an
// IllegalStateException on throwOnCode (0: never).
class RecordingListener {
 public:
  explicit RecordingListener(int throwOnCode = 0);
  std::vector<int> codes() const;
};

// One frame step as the JNI step entry runs it, inside its own local frame: Update, then
// the exception taken from the event handlers is thrown again. Returns the toString() of
// the exception that reached the caller, or "" when none did.
std::string stepFrame(PaperEffect& effect);

#endif
