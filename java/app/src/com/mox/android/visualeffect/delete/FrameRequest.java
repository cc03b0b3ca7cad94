package com.mox.android.visualeffect.delete;

/**
 * What one frame needs of a renderer's requests, copied under {@link SharedEffect#LOCK} so
 * that the native work runs outside it. Each renderer keeps one for its GL thread and fills it
 * again every frame, so a frame allocates nothing for it.
 */
final class FrameRequest {
  PaperDeleteRenderer.Delete delete;
  int width;
  int height;
  PictureCopy shadow;
  PictureCopy front;
  PictureCopy back;
  float restFraction;
  AnimationStart running;
  boolean startPending;
  Hold hold; // null unless the sheet is held and its delete goes on

  /** Under the lock: the copy takes the delete's pending start, which this frame makes. */
  void copy(PaperDeleteRenderer.Delete d, int width, int height, PictureCopy shadow) {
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

  /** After the frame: it keeps no delete or picture alive until the next one. */
  void clear() {
    delete = null;
    shadow = null;
    front = null;
    back = null;
    running = null;
    hold = null;
  }
}
