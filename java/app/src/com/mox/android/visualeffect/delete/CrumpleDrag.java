package com.mox.android.visualeffect.delete;

/**
 * The decisions of one drag that crumples a lifted sheet, apart from where the touches come
 * from: {@link PaperDeleteTouchHelper} feeds it a device's touches, and anything else that
 * knows the finger's way (a recorded path, a test) can feed it the same. It uses no class of
 * the platform.
 *
 * <p>The sheet has been lifted toward {@link #LIFT_FRACTION} when the drag is made. The
 * crumple follows the finger one segment at a time: while the sheet rests, a segment runs from
 * its fraction to the finger's, once the finger's fraction has moved by {@link #STEP} or more;
 * the finger's fraction is its distance from where the sheet was lifted over the full crumple
 * distance, from the lift fraction to the maximum drag fraction, so dragging alone never
 * deletes. Letting go at the least fling velocity or faster throws the ball along the
 * velocity; slower, or on a cancel, the sheet is crumpled back to 0 (flat, the row restored).
 * The ending waits for the sheet to rest, and is asked of the sheet once; after it the drag
 * asks nothing more.
 *
 * <p>Not thread-safe: make every call on one thread (the UI thread on a device).
 */
public final class CrumpleDrag {
  /** What a drag crumples. */
  public interface Sheet {
    /**
     * Crumples the resting sheet on to {@code fraction}: below 1 it rests there again (say so
     * with {@link #onRest}); 1 throws the ball along the velocity, in pixels per second with y
     * downward; 0 smooths it flat.
     */
    void crumpleTo(float fraction, float velocityX, float velocityY);
  }

  /** The fraction a lifted sheet rests at: enough to show as paper, not yet crumpled. */
  public static final float LIFT_FRACTION = 0.02f;
  /** The least change of the finger's fraction that starts a segment. */
  public static final float STEP = 0.02f;

  private enum Ending { NONE, THROW, RESTORE }

  private Sheet sheet; // null once the ending has been asked of it
  private float fullCrumpleDistance;
  private float maximumDragFraction;
  private float minimumFlingVelocity;
  private boolean resting;
  private float target = LIFT_FRACTION; // the fraction last asked of the sheet
  private float fingerFraction = LIFT_FRACTION;
  private Ending ending = Ending.NONE;
  private float throwVelocityX;
  private float throwVelocityY;

  /**
   * @param sheet a sheet just lifted toward {@link #LIFT_FRACTION}, not yet resting
   * @param fullCrumpleDistance the drag, in pixels, of a full crumple; above 0
   * @param maximumDragFraction the most a drag crumples; above the lift fraction and below 1
   * @param minimumFlingVelocity the least let-go velocity, in pixels per second, that throws;
   *     0 or more
   */
  public CrumpleDrag(Sheet sheet, float fullCrumpleDistance, float maximumDragFraction, float minimumFlingVelocity) {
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

  /** The sheet rests at the fraction last asked of it: the next segment, or the ending, starts. */
  public void onRest() {
    resting = true;
    follow();
  }

  /** The finger is this far, in pixels, from where the sheet was lifted. */
  public void dragTo(float offsetX, float offsetY) {
    if (sheet == null) return;
    float fraction = (float) Math.hypot(offsetX, offsetY) / fullCrumpleDistance;
    fingerFraction = Math.max(LIFT_FRACTION, Math.min(maximumDragFraction, fraction));
    follow();
  }

  /**
   * The finger has left the screen at this velocity, in pixels per second with y downward.
   * Returns whether that is a fling, which throws the sheet. A velocity that is not a finite
   * number (a tracker fed bad times) is no fling: the sheet is smoothed back out.
   */
  public boolean letGo(float velocityX, float velocityY) {
    if (!Float.isFinite(velocityX) || !Float.isFinite(velocityY)) {
      end(Ending.RESTORE, 0f, 0f);
      return false;
    }
    boolean fling = Math.hypot(velocityX, velocityY) >= minimumFlingVelocity;
    if (fling) {
      end(Ending.THROW, velocityX, velocityY);
    } else {
      end(Ending.RESTORE, 0f, 0f);
    }
    return fling;
  }

  /** Smooths the sheet out, as a let-go without a fling does. */
  public void cancel() {
    end(Ending.RESTORE, 0f, 0f);
  }

  /** Whether the ending has been asked of the sheet: the drag asks nothing more. */
  public boolean isEnded() {
    return sheet == null;
  }

  private void end(Ending how, float velocityX, float velocityY) {
    if (sheet == null) return;
    ending = how;
    throwVelocityX = velocityX;
    throwVelocityY = velocityY;
    follow();
  }

  /** Starts the next segment while the sheet rests: the let-go's ending, or on to the finger. */
  private void follow() {
    if (sheet == null || !resting) return;
    if (ending != Ending.NONE) {
      Sheet ended = sheet;
      sheet = null;
      resting = false;
      if (ending == Ending.THROW) {
        ended.crumpleTo(1f, throwVelocityX, throwVelocityY);
      } else {
        ended.crumpleTo(0f, 0f, 0f);
      }
      return;
    }
    if (Math.abs(fingerFraction - target) >= STEP) {
      resting = false;
      target = fingerFraction;
      sheet.crumpleTo(fingerFraction, 0f, 0f);
    }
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
