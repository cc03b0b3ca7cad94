package com.mox.android.visualeffect.delete;

/** The arguments of one animation start; velocities in view pixels per second, y downward. */
final class AnimationStart {
  final float seconds;
  final float ballScale;
  final float dropSeconds;
  final float velocityX;
  final float velocityY;
  final float depth;
  final float from;
  final float to;

  AnimationStart(float seconds, float ballScale, float dropSeconds, float velocityX, float velocityY, float depth,
      float from, float to) {
    this.seconds = seconds;
    this.ballScale = ballScale;
    this.dropSeconds = dropSeconds;
    this.velocityX = velocityX;
    this.velocityY = velocityY;
    this.depth = depth;
    this.from = from;
    this.to = to;
  }
}
