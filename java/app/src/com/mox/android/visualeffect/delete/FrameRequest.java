package com.mox.android.visualeffect.delete;

/**
 * What one frame needs of a renderer's requests, copied under {@link SharedEffect#LOCK} so
 * that the native work runs outside it.
 */
final class FrameRequest {
  final PaperDeleteRenderer.Delete delete;
  final int width;
  final int height;
  final PictureCopy shadow;
  final PictureCopy front;
  final PictureCopy back;
  final float restFraction;
  final AnimationStart running;
  final boolean startPending;
  final Hold hold; // null unless the sheet is held and its delete goes on

  /** Under the lock: the copy takes the delete's pending start, which this frame makes. */
  FrameRequest(PaperDeleteRenderer.Delete d, int width, int height, PictureCopy shadow) {
    this.delete = d;
    this.width = width;
    this.height = height;
    this.shadow = shadow;
    this.front = d.front;
    this.back = d.back;
    this.restFraction = d.restFraction;
    this.running = d.running;
    this.startPending = d.startPending;
    this.hold = d.ended ? null : d.hold;
    d.startPending = false; // this frame starts it
  }
}
