#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/Numeric.h"
#include "effect/PaperEffect.h"

namespace {

// Seconds to whole milliseconds, truncated and clamped into the unsigned 32-bit range:
// a negative or NaN duration gives 0 (a crumple that ends on its first frame).
uint32_t durationToMilliseconds(float seconds) {
  const float ms = seconds * 1000.0f;
  if (!(ms > 0.0f)) return 0;
  if (ms >= 4294967296.0f) return UINT32_MAX;
  return static_cast<uint32_t>(ms);
}

}  // namespace

void PaperEffect::StartAnimation(float duration, float ballScaleArg, float dropTimeArg, float flickX,
                                 float flickY, float depth, float fromFraction, float toFraction) {
  if (mode == 1 || mode == 2) {
    StartNormalDeleteAnimation(duration);
    return;
  }

  // A new gesture starts only at rest, and only if it has somewhere to go: a fraction that
  // is not a number has no place on the crumple and could never reach its end.
  if (crumpleRunning || throwRunning || throwDone) return;
  if (fromFraction == toFraction || std::isnan(fromFraction) || std::isnan(toFraction)) return;

  crumpleDuration = duration;
  ballScale = ballScaleArg;
  dropTime = dropTimeArg;
  throwDirX = flickX;
  throwDirY = flickY;
  throwDepth = cropValue(depth, 0.0f, 5.0f);
  crumpleFrom = cropValue(fromFraction, 0.0f, 1.0f);
  crumpleTo = cropValue(toFraction, 0.0f, 1.0f);

  setProperty();
  isDrop = false;

  // Only a crumple from below one half to the full ball is released half-way and spins.
  if (!gestureMode) {
    crumpleFrom = 0.0f;
    crumpleTo = 1.0f;
  } else if (!(crumpleFrom < 0.5f && crumpleTo == 1.0f)) {
    setPropertyGesture();
  }

  if (-0.05f < flickX && flickX < 0.05f && -0.05f < flickY && flickY < 0.05f) {
    // No flick: the ball falls straight down, tumbling about the x axis.
    isDrop = true;
    gravity = 4.0f / (dropTime * dropTime);
    spinRate = 1.5f / ballSize * spinFactor;
    throwDirX = 0.0f;
    throwDirY = -1.0f;
    throwDepth = 0.0f;
    spinAxisX = 1.0f;
    spinAxisY = 0.0f;
    spinAxisZ = 0.0f;
    velocityX = 0.0f;
    velocityY = 0.0f;
    velocityZ = 0.0f;
  } else {
    // A flick: the ball backs off against it, then accelerates along it, spinning about
    // an axis across it.
    const float length =
        static_cast<float>(std::sqrt(static_cast<double>(flickX * flickX + flickY * flickY)));
    throwDirX = flickX / length;
    throwDirY = flickY / length;
    spinAxisX = -throwDirY;
    spinAxisY = throwDirX;
    spinAxisZ = 0.2f + 0.3f * static_cast<float>(lrand48() % 10);
    spinRate = 2.0f / ballSize * spinFactor;
    gravity = length;
    if (viewWidth > viewHeight) {
      // Device units are longer across a landscape view.
      gravity = length * static_cast<float>(viewWidth) / static_cast<float>(viewHeight);
      spinRate = spinRate * static_cast<float>(viewHeight) / static_cast<float>(viewWidth);
    }
    velocityX = sqrtf(gravity) * -throwDirX * throwSpeedFactor;
    velocityY = sqrtf(gravity) * -throwDirY * throwSpeedFactor;
    velocityZ = 0.0f;
  }

  crumpleRunning = true;
  crumpleDurationMs = durationToMilliseconds(crumpleDuration);
  setAnimStartTime();
}

void PaperEffect::StartNormalDeleteAnimation(float duration) {
  if (normalDeleteRunning || normalDeleteDone) return;

  const float w = modelWidth;
  const float h = modelHeight;
  // One sheet width to the right and down, a turn of 25 degrees about the view
  // axis; the shadow copy a little larger, behind and below.
  spinAxisX = 0.0f;
  spinAxisY = 0.0f;
  if (mode == 1) {
    spinAxisZ = -1.0f;
    velocityY = -0.7f * h;
    deleteShadowOffsetZ = -0.05f * w * h;
  } else {
    spinAxisZ = 1.0f;
    velocityY = -0.6f * h;
    deleteShadowOffsetZ = -0.3f * w * h;
  }
  velocityX = 2.0f * w;
  velocityZ = 0.0f;
  spinSpeed = 25.0f;
  deleteShadowScale = 1.2f;
  deleteShadowOffsetX = -0.01f * w;
  deleteShadowOffsetY = -0.07f * h;

  normalDeleteRunning = true;
  normalDeleteDuration = duration;
  setAnimStartTime();
}
