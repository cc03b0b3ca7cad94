package com.mox.android.visualeffect.delete;

import androidx.annotation.NonNull;

/**
 * The decisions of one drag that crumples a lifted sheet, apart from where the touches come
 * from: {@link PaperDeleteTouchHelper} feeds it a device's touches, and anything else that
 * knows the finger's way (a recorded path, a test) can feed it the same. It uses no class of
 * the platform.
 *
 * <p>The sheet has been lifted at {@link #LIFT_FRACTION} when the drag is made. Every move
 * asks the sheet to follow at once: its crumple fraction is the finger's distance from where
 * the sheet was lifted over the full crumple distance, from the lift fraction to the maximum
 * drag fraction, so dragging alone never deletes; its place is the finger's offset. Letting
 * go at the least fling velocity or faster throws the ball along the velocity; slower, or on
 * a cancel, the sheet is crumpled back to 0 (flat, the row restored). The ending is asked of
 * the sheet once, at once; after it the drag asks nothing more.
 *
 * <p>Not thread-safe: make every call on one thread (the UI thread on a device).
 */
public final class CrumpleDrag {
  /** What a drag crumples. */
  public interface Sheet {
    /**
     * The ending: 1 throws the ball along the velocity, in pixels per second with y downward;
     * 0 smooths the sheet flat again over its row.
     */
    void crumpleTo(float fraction, float velocityX, float velocityY);

    /**
     * Holds the sheet at {@code fraction}, moved by the finger's offset from where it was
     * lifted, in pixels with y downward; called at every move that changes either. A sheet
     * that cannot follow ignores it.
     */
    default void follow(float fraction, float offsetX, float offsetY) {}
  }

  /** The fraction a lifted sheet is held at: enough to show as paper, not yet crumpled. */
  public static final float LIFT_FRACTION = 0.02f;
  /** Kept for callers: the sheet now follows every change of the finger's fraction, however small. */
  public static final float STEP = 0.02f;

  private Sheet sheet; // null once the ending has been asked of it
  private float fullCrumpleDistance;
  private float maximumDragFraction;
  private float minimumFlingVelocity;
  private float fraction = LIFT_FRACTION; // what the sheet was last asked to follow
  private float offsetX;
  private float offsetY;

  /**
   * @param sheet a sheet just lifted at {@link #LIFT_FRACTION}
   * @param fullCrumpleDistance the drag, in pixels, of a full crumple; above 0
   * @param maximumDragFraction the most a drag crumples; above the lift fraction and below 1
   * @param minimumFlingVelocity the least let-go velocity, in pixels per second, that throws;
   *     0 or more
   */
  public CrumpleDrag(@NonNull Sheet sheet, float fullCrumpleDistance, float maximumDragFraction,
      float minimumFlingVelocity) {
    if (sheet == null) throw new IllegalArgumentException("sheet must not be null");
    this.sheet = sheet;
    setFullCrumpleDistance(fullCrumpleDistance);
    setMaximumDragFraction(maximumDragFraction);
    setMinimumFlingVelocity(minimumFlingVelocity);
  }

  /** The full crumple distance from now on (see the constructor). */
  public void setFullCrumpleDistance(float pixels) {
    fullCrumpleDistance = checkedDistance(pixels);
  }

  /** The maximum drag fraction from now on (see the constructor). */
  public void setMaximumDragFraction(float fraction) {
    maximumDragFraction = checkedMaximum(fraction);
  }

  /** The least fling velocity from now on (see the constructor). */
  public void setMinimumFlingVelocity(float pixelsPerSecond) {
    minimumFlingVelocity = checkedVelocity(pixelsPerSecond);
  }

  /**
   * The sheet rests at a fraction asked of it. Nothing waits for it any more (the sheet
   * follows every move at once); kept so that callers that report rests go on working.
   */
  public void onRest() {}

  /** The finger is this far, in pixels, from where the sheet was lifted: the sheet follows. */
  public void dragTo(float offsetX, float offsetY) {
    if (sheet == null || !(Math.abs(offsetX) < Float.MAX_VALUE && Math.abs(offsetY) < Float.MAX_VALUE)) return;
    float distance = (float) Math.hypot(offsetX, offsetY) / fullCrumpleDistance;
    float to = Math.max(LIFT_FRACTION, Math.min(maximumDragFraction, distance));
    if (to == fraction && offsetX == this.offsetX && offsetY == this.offsetY) return;
    fraction = to;
    this.offsetX = offsetX;
    this.offsetY = offsetY;
    sheet.follow(to, offsetX, offsetY);
  }

  /**
   * The finger has left the screen at this velocity, in pixels per second with y downward.
   * Returns whether that is a fling, which throws the sheet. A velocity that is not a finite
   * number (a tracker fed bad times) is no fling: the sheet is smoothed back out.
   */
  public boolean letGo(float velocityX, float velocityY) {
    if (!Float.isFinite(velocityX) || !Float.isFinite(velocityY)) {
      end(0f, 0f, 0f);
      return false;
    }
    boolean fling = Math.hypot(velocityX, velocityY) >= minimumFlingVelocity;
    if (fling) {
      end(1f, velocityX, velocityY);
    } else {
      end(0f, 0f, 0f);
    }
    return fling;
  }

  /** Smooths the sheet out, as a let-go without a fling does. */
  public void cancel() {
    end(0f, 0f, 0f);
  }

  /** Whether the ending has been asked of the sheet: the drag asks nothing more. */
  public boolean isEnded() {
    return sheet == null;
  }

  private void end(float to, float velocityX, float velocityY) {
    if (sheet == null) return;
    Sheet ended = sheet;
    sheet = null;
    ended.crumpleTo(to, velocityX, velocityY);
  }

  static float checkedDistance(float pixels) {
    if (!(pixels > 0f && pixels < Float.MAX_VALUE)) throw new IllegalArgumentException("distance must be above 0");
    return pixels;
  }

  static float checkedVelocity(float pixelsPerSecond) {
    if (!(pixelsPerSecond >= 0f && pixelsPerSecond < Float.MAX_VALUE)) {
      throw new IllegalArgumentException("velocity must be 0 or more");
    }
    return pixelsPerSecond;
  }

  static float checkedMaximum(float fraction) {
    if (!(fraction > LIFT_FRACTION && fraction < 1f)) {
      throw new IllegalArgumentException("fraction must be above " + LIFT_FRACTION + " and below 1");
    }
    return fraction;
  }
}
