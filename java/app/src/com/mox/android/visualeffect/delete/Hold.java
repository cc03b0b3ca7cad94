package com.mox.android.visualeffect.delete;

/** Where a lifted sheet is held; immutable, so a frame can take it as it is. */
final class Hold {
  final float fraction;
  final float offsetX; // view pixels, y downward
  final float offsetY;
  final float ballScale;
  final float dropSeconds;

  Hold(float fraction, float offsetX, float offsetY, float ballScale, float dropSeconds) {
    this.fraction = fraction;
    this.offsetX = offsetX;
    this.offsetY = offsetY;
    this.ballScale = ballScale;
    this.dropSeconds = dropSeconds;
  }

  Hold at(float otherFraction) {
    return new Hold(otherFraction, offsetX, offsetY, ballScale, dropSeconds);
  }
}
