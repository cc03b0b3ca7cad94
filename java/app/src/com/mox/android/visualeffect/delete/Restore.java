package com.mox.android.visualeffect.delete;

/**
 * A held sheet going back over its item: fraction and offset fall together to 0 at the
 * rate of the gesture's crumple, and its shadow fades with them. GL thread only.
 */
final class Restore {
  final Hold from;
  final long startMillis;
  final float millis;

  Restore(AnimationStart start, Hold from, long startMillis) {
    this.from = from;
    this.startMillis = startMillis;
    this.millis = from.fraction * start.seconds * 1000f;
  }

  /** What is left of the way at this time, 1 at the start to 0 at the end. */
  float left(long nowMillis) {
    if (!(millis > 0f)) {
      return 0f;
    }
    return Math.max(0f, 1f - (nowMillis - startMillis) / millis);
  }
}
