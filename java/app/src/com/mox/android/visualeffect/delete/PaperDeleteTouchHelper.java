package com.mox.android.visualeffect.delete;

import android.os.SystemClock;
import android.view.MotionEvent;
import android.view.VelocityTracker;
import android.view.View;
import android.view.ViewConfiguration;
import android.view.ViewGroup;
import androidx.annotation.NonNull;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;

/**
 * Lets the user crumple a row of a list by hand: a long press on a row lifts it as a sheet of
 * paper, dragging crumples the sheet in proportion to the distance from where it was lifted, a
 * fling throws the ball along the fling and deletes the row, and letting go without a fling
 * smooths the sheet out again and shows the row.
 *
 * <pre>{@code
 * PaperDeleteTouchHelper touch = new PaperDeleteTouchHelper(paperDelete,
 *     row -> adapter.remove(adapter.getItem(list.getPositionForView(row))));
 * touch.attachToList(list);
 * }</pre>
 *
 * <p>The crumple follows the finger one short segment at a time: while the sheet rests it is
 * crumpled on from its fraction to the finger's, and when it rests there the next segment
 * starts from there to where the finger is then. The sheet never crumples fully by dragging
 * (at most {@link #setMaximumDragFraction the maximum}), so only a fling deletes.
 *
 * <p>{@link #attachToList} makes the helper the list's {@link View.OnTouchListener}: that sees
 * the touches that the rows leave to the list (as a {@code ListView}'s rows do). A list whose
 * rows take touches themselves is attached all the same and forwards its touch events to
 * {@link #onTouch} from its own {@code dispatchTouchEvent}. Call every method on the UI thread.
 *
 * <p>Thresholds, in pixels of the list: the touch slop, the least fling velocity and the
 * long-press time are the platform's {@link ViewConfiguration} values; a full crumple takes a
 * drag of 16 touch slops (128 dp on most devices). Each can be set.
 *
 * <p>What the touches mean for the sheet (the segments, the fling, the restore) is decided by a
 * {@link CrumpleDrag}; this class turns the list's touches into its calls.
 */
public final class PaperDeleteTouchHelper implements View.OnTouchListener {
  /** Hears that a row's ball has left the view: remove the row's item. */
  public interface OnRowDeleted {
    void onRowDeleted(@NonNull View row);
  }

  /** The fraction a lifted sheet rests at: enough to show as paper, not yet crumpled. */
  static final float LIFT_FRACTION = CrumpleDrag.LIFT_FRACTION;

  private final PaperDelete paperDelete;
  private final OnRowDeleted onRowDeleted;
  private ViewGroup list;
  private float touchSlop = -1f;
  private float fullCrumpleDistance = -1f;
  private float minimumFlingVelocity = -1f;
  private float maximumFlingVelocity = -1f;
  private long longPressMillis = -1L;
  private float maximumDragFraction = 0.9f;
  private Gesture gesture = new Gesture(0.3f, 1f, 1f, 0f);

  // The touch in progress.
  private VelocityTracker tracker;
  private View pressedRow;
  private float downX;
  private float downY;
  private float lastX;
  private float lastY;
  private final Runnable longPress = new Runnable() {
    @Override
    public void run() {
      if (pressedRow != null) lift(pressedRow);
    }
  };

  // The lifted sheet, and the decisions of its drag (null with it).
  private PaperDelete.Lift lift;
  private CrumpleDrag drag;
  private float liftX;
  private float liftY;

  private final PaperDelete.Watcher watcher = new PaperDelete.Watcher() {
    @Override
    public void onRest(PaperDelete.Lift rested) {
      if (rested != lift) return;
      drag.onRest();
      forgetEnded();
    }

    @Override
    public void onEnded(PaperDelete.Lift ended) {
      if (ended != lift) return;
      lift = null; // ended by the renderer: another start, or release()
      drag = null;
    }
  };

  /**
   * @param paperDelete lifts, crumples and throws the rows
   * @param onRowDeleted called once on the UI thread for each row thrown away
   */
  public PaperDeleteTouchHelper(@NonNull PaperDelete paperDelete, @NonNull OnRowDeleted onRowDeleted) {
    if (paperDelete == null || onRowDeleted == null) {
      throw new IllegalArgumentException("paperDelete and onRowDeleted must not be null");
    }
    this.paperDelete = paperDelete;
    this.onRowDeleted = onRowDeleted;
  }

  /** Watches the list's touches (see the class notes) and takes the thresholds not set from its context. */
  public void attachToList(@NonNull ViewGroup list) {
    if (list == null) throw new IllegalArgumentException("list must not be null");
    this.list = list;
    ViewConfiguration configuration = ViewConfiguration.get(list.getContext());
    if (touchSlop < 0f) touchSlop = configuration.getScaledTouchSlop();
    if (fullCrumpleDistance < 0f) fullCrumpleDistance = 16f * configuration.getScaledTouchSlop();
    if (minimumFlingVelocity < 0f) minimumFlingVelocity = configuration.getScaledMinimumFlingVelocity();
    if (maximumFlingVelocity < 0f) maximumFlingVelocity = configuration.getScaledMaximumFlingVelocity();
    if (longPressMillis < 0L) longPressMillis = ViewConfiguration.getLongPressTimeout();
    list.setOnTouchListener(this);
  }

  /** The drag, in pixels, that crumples the sheet fully (the most it goes is the maximum drag fraction). */
  public void setFullCrumpleDistance(float pixels) {
    fullCrumpleDistance = CrumpleDrag.checkedDistance(pixels);
    if (drag != null) drag.setFullCrumpleDistance(pixels);
  }

  /** The least velocity, in pixels per second, of a let-go that throws the sheet. */
  public void setMinimumFlingVelocity(float pixelsPerSecond) {
    minimumFlingVelocity = CrumpleDrag.checkedVelocity(pixelsPerSecond);
    if (drag != null) drag.setMinimumFlingVelocity(pixelsPerSecond);
  }

  /** How long a press lasts before it lifts the row, in milliseconds. */
  public void setLongPressTimeout(long millis) {
    if (millis < 0L) throw new IllegalArgumentException("timeout must be 0 or more");
    longPressMillis = millis;
  }

  /** The most a drag crumples the sheet, above the lift and below 1; 0.9 unless set. */
  public void setMaximumDragFraction(float fraction) {
    maximumDragFraction = CrumpleDrag.checkedMaximum(fraction);
    if (drag != null) drag.setMaximumDragFraction(fraction);
  }

  /** How the segments crumple and the ball flies; a crumple of 0.3 s from flat to ball unless set. */
  public void setGesture(@NonNull Gesture gesture) {
    if (gesture == null) throw new IllegalArgumentException("gesture must not be null");
    this.gesture = gesture;
  }

  /**
   * Lifts the row now, as a long press does, for the touch in progress to go on with (for
   * example from the app's own long-click listener). Returns false when a sheet is lifted
   * already or the row is being deleted.
   */
  public boolean lift(@NonNull View row) {
    if (lift != null || list == null) return false;
    removeLongPress();
    final PaperDelete.Lift lifted = paperDelete.lift(row, LIFT_FRACTION, gesture, deletedRow(row), watcher);
    if (lifted == null) return false;
    lift = lifted;
    drag = new CrumpleDrag(new CrumpleDrag.Sheet() {
      @Override
      public void crumpleTo(float fraction, float velocityX, float velocityY) {
        lifted.crumpleTo(fraction, velocityX, velocityY, gesture);
      }

      @Override
      public void follow(float fraction, float offsetX, float offsetY) {
        lifted.follow(fraction, offsetX, offsetY);
      }
    }, fullCrumpleDistance, maximumDragFraction, minimumFlingVelocity);
    liftX = lastX;
    liftY = lastY;
    // The list lets go of the touch: no press, scroll or click of its own follows.
    long now = SystemClock.uptimeMillis();
    MotionEvent cancel = MotionEvent.obtain(now, now, MotionEvent.ACTION_CANCEL, lastX, lastY, 0);
    list.onTouchEvent(cancel);
    cancel.recycle();
    if (list.getParent() != null) list.getParent().requestDisallowInterceptTouchEvent(true);
    return true;
  }

  /** Smooths a lifted sheet out and shows its row again, as letting go without a fling does. */
  public void cancel() {
    if (lift == null) return;
    drag.cancel();
    forgetEnded();
  }

  @Override
  public boolean onTouch(@NonNull View view, @NonNull MotionEvent event) {
    if (list == null) return false; // not attached yet
    lastX = event.getX();
    lastY = event.getY();
    switch (event.getActionMasked()) {
      case MotionEvent.ACTION_DOWN:
        startTracking(event);
        if (lift == null) {
          pressedRow = rowAt(lastX, lastY);
          if (pressedRow != null) list.postDelayed(longPress, longPressMillis);
        }
        return lift != null;
      case MotionEvent.ACTION_MOVE:
        if (tracker != null) tracker.addMovement(event);
        if (lift == null) {
          if (Math.hypot(lastX - downX, lastY - downY) > touchSlop) removeLongPress();
          return false;
        }
        drag.dragTo(lastX - liftX, lastY - liftY);
        forgetEnded();
        return true;
      case MotionEvent.ACTION_UP:
        if (tracker != null) tracker.addMovement(event);
        removeLongPress();
        if (lift == null) {
          stopTracking();
          return false;
        }
        float velocityX = 0f;
        float velocityY = 0f;
        if (tracker != null) {
          tracker.computeCurrentVelocity(1000, maximumFlingVelocity);
          velocityX = tracker.getXVelocity();
          velocityY = tracker.getYVelocity();
        }
        stopTracking();
        drag.letGo(velocityX, velocityY);
        forgetEnded();
        return true;
      case MotionEvent.ACTION_CANCEL:
        removeLongPress();
        stopTracking();
        if (lift == null) return false;
        drag.cancel();
        forgetEnded();
        return true;
      default:
        return lift != null;
    }
  }

  /** Once the drag has asked the sheet for its ending, the helper is free to lift another row. */
  private void forgetEnded() {
    if (drag != null && drag.isEnded()) {
      lift = null;
      drag = null;
    }
  }

  /** The child of the list under a point of the list, or null. */
  private View rowAt(float x, float y) {
    for (int i = list.getChildCount() - 1; i >= 0; i--) {
      View child = list.getChildAt(i);
      if (child.getVisibility() != View.VISIBLE) continue;
      float left = child.getLeft() + child.getTranslationX();
      float top = child.getTop() + child.getTranslationY();
      float sx = x + list.getScrollX();
      float sy = y + list.getScrollY();
      if (sx >= left && sx < left + child.getWidth() && sy >= top && sy < top + child.getHeight()) return child;
    }
    return null;
  }

  private Runnable deletedRow(final View row) {
    return new Runnable() {
      @Override
      public void run() {
        onRowDeleted.onRowDeleted(row);
      }
    };
  }

  private void startTracking(MotionEvent event) {
    stopTracking();
    tracker = VelocityTracker.obtain();
    tracker.addMovement(event);
    downX = event.getX();
    downY = event.getY();
  }

  private void stopTracking() {
    if (tracker != null) {
      tracker.recycle();
      tracker = null;
    }
  }

  private void removeLongPress() {
    pressedRow = null;
    if (list != null) list.removeCallbacks(longPress);
  }
}
