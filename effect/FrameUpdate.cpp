#include <cmath>
#include <limits>

#include "base/Numeric.h"
#include "effect/Clock.h"
#include "effect/EventSink.h"
#include "effect/PaperEffect.h"

namespace {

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
void stepCrumple(PaperEffect& effect) {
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
    callback_from_native_to_java(4);
  } else if (effect.crumpleTo != 1.0f) {
    // Stopped part-way: the sheet stays as it is, and is not thrown.
    callback_from_native_to_java(3);
    effect.throwRunning = false;
  }
  effect.shadowScale = effect.shadowScaleBall;
  effect.crumpleRunning = false;
}

// One frame of the flight under the throw law, ending it when the path point leaves.
void stepFlight(PaperEffect& effect) {
  effect.modelTransform(millisecondsToFloat(effect.getTransElapTime()));

  const float x = effect.baseX + effect.moveX;
  const float y = effect.baseY + effect.moveY;
  if (hasLeftBounds(x, y, effect.flightBounds)) {
    effect.throwRunning = false;
    effect.throwDone = true;
    callback_from_native_to_java(effect.crumpleFrom == 0.0f ? 2 : 4);
  }
}

void countFrame(PaperEffect& effect) {
  // Stops at the largest int rather than overflowing; only the fifth count sends anything.
  if (effect.frameCount < std::numeric_limits<int>::max()) effect.frameCount = effect.frameCount + 1;
  if (effect.frameCount == 5) callback_from_native_to_java(1);
}

}  // namespace

void PaperEffect::Update() {
  if (!viewReady || !modelReady) return;

  if (paperBitmapPending.load(std::memory_order_acquire)) updatePaperBitmap();
  if (shadowBitmapPending.load(std::memory_order_acquire)) updateShadowBitmap();

  if (normalDeleteRunning) {
    const float elapsed = millisecondsToFloat(getAnimElapTime()) * 0.001f;
    // A duration of 0 or less, or NaN, has no progress to show: it ends on this frame.
    if (elapsed > normalDeleteDuration || !(normalDeleteDuration > 0.0f)) {
      alpha = 0.0f;
      callback_from_native_to_java(2);
      normalDeleteRunning = false;
      normalDeleteDone = true;
      return;  // the ending frame is not counted
    }
    const float progress = elapsed / normalDeleteDuration;
    if (elapsed > normalDeleteDuration * fadeStart && mode == 1) {
      alpha = 1.0f - (progress - fadeStart) * (1.0f / (1.0f - fadeStart));
    }
    vertexAnimation(progress);
    modelTransform(progress);
  } else {
    if (crumpleRunning) {
      // A ball gone while still crumpling keeps its last shape.
      if (!throwDone) stepCrumple(*this);
    } else if (!throwRunning) {
      // At rest or gone: nothing moves and the matrices stay.
      countFrame(*this);
      return;
    }
    if (!throwDone && throwRunning) stepFlight(*this);
  }

  calculateMatrix();
  countFrame(*this);
}
