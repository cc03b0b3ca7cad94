#include <cmath>
#include <limits>

#include "base/Numeric.h"
#include "effect/Clock.h"
#include "effect/EventSink.h"
#include "effect/PaperEffect.h"

namespace {

// The events of one frame step, sent only once the step has written all of its own state:
// a handler may set up and start the next delete from inside the step, and what it starts
// must stand. The codes keep their order and their frame.
class FrameEvents {
 public:
  void add(int code) {
    if (count_ < kMost) codes_[count_++] = code;
  }
  void send() const {
    for (int i = 0; i < count_; ++i) callback_from_native_to_java(codes_[i]);
  }

 private:
  // The end of a crumple, the end of its flight and the fifth frame.
  static constexpr int kMost = 3;
  int codes_[kMost] = {};
  int count_ = 0;
};

// A path point that is not a number has left: every throw ends with its event.
bool hasLeftBounds(float x, float y, float bounds) {
  if (std::isnan(x) || std::isnan(y)) return true;
  return x > bounds || -bounds > x || y > bounds || -bounds > y;
}

// The crumple fraction for the time since the start, moving from crumpleFrom toward
// crumpleTo at one whole crumple per crumpleDurationMs, cropped to 0..1.
float crumpleFraction(const PaperEffect& effect, uint32_t elapsedMs) {
  const bool forward = effect.crumpleTo > effect.crumpleFrom;
  if (effect.crumpleDurationMs == 0) {
    // A zero-length crumple has gone all the way on its first frame.
    return forward ? 1.0f : 0.0f;
  }
  const float e = millisecondsToFloat(elapsedMs);
  const float d = millisecondsToFloat(effect.crumpleDurationMs);
  const float p = forward ? (e + effect.crumpleFrom * d) / d : (effect.crumpleFrom * d - e) / d;
  return cropValue(p, 0.0f, 1.0f);
}

// One frame of a running gesture crumple: release, then the end test, then either the
// new shape or the end of the crumple.
void stepCrumple(PaperEffect& effect, FrameEvents& events) {
  const float p = crumpleFraction(effect, effect.getAnimElapTime());

  if (p >= effect.releaseThreshold && !effect.throwRunning) {
    effect.throwRunning = true;
    effect.setTransStartTime();
  }

  const bool ended = (effect.crumpleTo > effect.crumpleFrom && p >= effect.crumpleTo) ||
                     (effect.crumpleFrom > effect.crumpleTo && effect.crumpleTo >= p);
  if (!ended) {
    effect.vertexAnimation(p);
    return;
  }

  if (effect.crumpleTo == 0.0f) {
    effect.resetVtx();
    events.add(4);
  } else if (effect.crumpleTo != 1.0f) {
    // Stopped part-way: the sheet stays as it is, and is not thrown.
    events.add(3);
    effect.throwRunning = false;
  }
  effect.shadowScale = effect.shadowScaleBall;
  effect.crumpleRunning = false;
}

// One frame of the flight under the throw law, ending it when the path point leaves.
void stepFlight(PaperEffect& effect, FrameEvents& events) {
  effect.modelTransform(millisecondsToFloat(effect.getTransElapTime()));

  const float x = effect.baseX + effect.moveX;
  const float y = effect.baseY + effect.moveY;
  if (hasLeftBounds(x, y, effect.flightBounds)) {
    effect.throwRunning = false;
    effect.throwDone = true;
    events.add(effect.crumpleFrom == 0.0f ? 2 : 4);
  }
}

void countFrame(PaperEffect& effect, FrameEvents& events) {
  // Stops at the largest int rather than overflowing; only the fifth count sends anything.
  if (effect.frameCount < std::numeric_limits<int>::max()) effect.frameCount = effect.frameCount + 1;
  if (effect.frameCount == 5) events.add(1);
}

// The whole step but its events: uploads, the running animation, matrices and the count.
void step(PaperEffect& effect, FrameEvents& events) {
  if (effect.paperBitmapPending.load(std::memory_order_acquire)) effect.updatePaperBitmap();
  if (effect.shadowBitmapPending.load(std::memory_order_acquire)) effect.updateShadowBitmap();

  if (effect.normalDeleteRunning) {
    const float elapsed = millisecondsToFloat(effect.getAnimElapTime()) * 0.001f;
    const float duration = effect.normalDeleteDuration;
    // A duration of 0 or less, or NaN, has no progress to show: it ends on this frame.
    if (elapsed > duration || !(duration > 0.0f)) {
      effect.alpha = 0.0f;
      events.add(2);
      effect.normalDeleteRunning = false;
      effect.normalDeleteDone = true;
      return;  // the ending frame is not counted
    }
    const float progress = elapsed / duration;
    if (elapsed > duration * effect.fadeStart && effect.mode == 1) {
      effect.alpha = 1.0f - (progress - effect.fadeStart) * (1.0f / (1.0f - effect.fadeStart));
    }
    effect.vertexAnimation(progress);
    effect.modelTransform(progress);
  } else {
    if (effect.crumpleRunning) {
      // A ball gone while still crumpling keeps its last shape.
      if (!effect.throwDone) stepCrumple(effect, events);
    } else if (!effect.throwRunning) {
      // At rest or gone: nothing moves and the matrices stay.
      countFrame(effect, events);
      return;
    }
    if (!effect.throwDone && effect.throwRunning) stepFlight(effect, events);
  }

  effect.calculateMatrix();
  countFrame(effect, events);
}

}  // namespace

void PaperEffect::Update() {
  if (!viewReady || !modelReady) return;
  FrameEvents events;
  step(*this, events);
  // Last: nothing of this step is written after a handler has run.
  events.send();
}
