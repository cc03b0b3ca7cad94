package com.mox.android.visualeffect.delete;

import android.os.SystemClock;
import android.view.MotionEvent;
import android.view.VelocityTracker;
import android.view.View;
import android.view.ViewConfiguration;
import android.view.ViewGroup;
import android.view.ViewParent;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;

/**
 * The touches of a list, seen before its rows take them, turned into a lifted sheet and the
 * calls of its {@link CrumpleDrag}: the list helpers feed it every event of the list in the
 * list's own coordinates, and take the rest of a touch from the rows once it says so.
 *
 * <p>A sheet is lifted by a long press (only on a row where the app has no long-press of its
 * own), by a horizontal swipe, by a press on the row's drag handle, or by an explicit call. It
 * then follows the one pointer that was down at the lift, by its id: other fingers neither move
 * it nor end it, and that pointer's leaving the screen is the let-go.
 */
final class RowGesture {
  /** The list's side. */
  interface Rows {
    ViewGroup list();

    /** The row under a point of the list, or null. */
    View rowAt(float x, float y);

    /** Whether the app has a long-press of its own on the row or on the list. */
    boolean hasOwnLongPress(View row);

    /** The place of the row's item, its identity taken now. */
    PaperDelete.Place placeOf(View row);

    /** The item of the place has been thrown away: tell the app, with its identity as it is now. */
    void deleted(PaperDelete.Place place);

    /** A sheet has been lifted from the row. */
    void lifted(View row);
  }

  private final PaperDelete paperDelete;
  private final Rows rows;
  private final RowSettings settings;
  private final float touchSlop;
  private final float maximumFlingVelocity;
  // The list's context's values of the settings the app has not set.
  private final float contextFullCrumpleDistance;
  private final float contextMinimumFlingVelocity;
  private final long contextLongPressMillis;

  // The touch in progress.
  private VelocityTracker tracker;
  private int pointerId = -1; // the pointer followed; -1 once it has left the screen
  private View pressedRow; // the row under the first finger, until the touch goes elsewhere
  private boolean taken; // the rest of this touch is the helper's
  private float downX;
  private float downY;
  private float lastX;
  private float lastY;
  private final Runnable longPress = new Runnable() {
    @Override
    public void run() {
      if (pressedRow != null) liftAt(pressedRow, lastX, lastY);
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

  /** @param settings the helper's, read as they are at each decision */
  RowGesture(PaperDelete paperDelete, Rows rows, RowSettings settings) {
    this.paperDelete = paperDelete;
    this.rows = rows;
    this.settings = settings;
    ViewConfiguration configuration = ViewConfiguration.get(rows.list().getContext());
    touchSlop = configuration.getScaledTouchSlop();
    contextFullCrumpleDistance = 16f * configuration.getScaledTouchSlop();
    contextMinimumFlingVelocity = configuration.getScaledMinimumFlingVelocity();
    maximumFlingVelocity = configuration.getScaledMaximumFlingVelocity();
    contextLongPressMillis = ViewConfiguration.getLongPressTimeout();
  }

  private float fullCrumpleDistance() {
    return settings.fullCrumpleDistance > 0f ? settings.fullCrumpleDistance : contextFullCrumpleDistance;
  }

  private float minimumFlingVelocity() {
    return settings.minimumFlingVelocity >= 0f ? settings.minimumFlingVelocity : contextMinimumFlingVelocity;
  }

  private long longPressMillis() {
    return settings.longPressMillis >= 0L ? settings.longPressMillis : contextLongPressMillis;
  }

  /** The held sheet's drag, with the crumple's settings as they are now: the app may set them while the sheet is held. */
  private CrumpleDrag heldDrag() {
    drag.setFullCrumpleDistance(fullCrumpleDistance());
    drag.setMaximumDragFraction(settings.maximumDragFraction);
    drag.setMinimumFlingVelocity(minimumFlingVelocity());
    return drag;
  }

  /** Whether a sheet is lifted and its drag goes on. */
  boolean isLifted() {
    return lift != null;
  }

  /** Lifts the row for the touch in progress, from where its pointer is now. */
  boolean lift(View row) {
    return liftAt(row, lastX, lastY);
  }

  /** Smooths a lifted sheet out, as a let-go without a fling does. */
  void cancel() {
    if (lift == null) return;
    drag.cancel();
    forgetEnded();
  }

  /**
   * Takes one event of the list, in the list's coordinates. Returns whether the rest of the
   * touch is the helper's: the list then takes it from its rows.
   */
  boolean onEvent(MotionEvent event) {
    int action = event.getActionMasked();
    if (action == MotionEvent.ACTION_DOWN) {
      startTracking(event);
      pointerId = event.getPointerId(0);
      taken = false;
      removeLongPress();
      downX = lastX = event.getX();
      downY = lastY = event.getY();
      if (lift == null && paperDelete.animationsEnabled()) {
        View row = rows.rowAt(lastX, lastY);
        pressedRow = row;
        if (row != null && isOnHandle(row, lastX, lastY)) {
          liftAt(row, lastX, lastY);
        } else if (row != null && settings.liftOnLongPress && !rows.hasOwnLongPress(row)) {
          rows.list().postDelayed(longPress, longPressMillis());
        }
      }
      return taken();
    }
    if (tracker != null) tracker.addMovement(event);
    switch (action) {
      case MotionEvent.ACTION_MOVE: {
        int index = pointerId < 0 ? -1 : event.findPointerIndex(pointerId);
        if (index < 0) return taken();
        lastX = event.getX(index);
        lastY = event.getY(index);
        if (lift == null) {
          float dx = lastX - downX;
          float dy = lastY - downY;
          if (Math.hypot(dx, dy) > touchSlop) {
            View row = pressedRow;
            removeLongPress();
            if (settings.liftOnSwipe && row != null && !taken && Math.abs(dx) > touchSlop && Math.abs(dx) > 2f * Math.abs(dy)) {
              liftAt(row, downX, downY); // the crumple follows the whole swipe
            }
          }
        }
        if (lift != null) {
          heldDrag().dragTo(lastX - liftX, lastY - liftY);
          forgetEnded();
        }
        return taken();
      }
      case MotionEvent.ACTION_POINTER_UP:
        if (event.getPointerId(event.getActionIndex()) == pointerId) letGo();
        return taken();
      case MotionEvent.ACTION_UP:
        if (event.getPointerId(event.getActionIndex()) == pointerId) letGo();
        removeLongPress();
        stopTracking();
        return taken();
      case MotionEvent.ACTION_CANCEL:
        removeLongPress();
        stopTracking();
        pointerId = -1;
        if (lift != null) {
          drag.cancel();
          forgetEnded();
        }
        return taken();
      default:
        return taken();
    }
  }

  private boolean taken() {
    if (lift != null) taken = true;
    return taken;
  }

  private boolean liftAt(View row, float x, float y) {
    if (lift != null) return false;
    removeLongPress();
    final PaperDelete.Place place = rows.placeOf(row);
    final Gesture flight = settings.gesture; // the held sheet's throw, whatever is set meanwhile
    final PaperDelete.Lift lifted = paperDelete.lift(row, place, CrumpleDrag.LIFT_FRACTION, flight, new Runnable() {
      @Override
      public void run() {
        rows.deleted(place);
      }
    }, watcher);
    if (lifted == null) return false;
    lift = lifted;
    drag = new CrumpleDrag(new CrumpleDrag.Sheet() {
      @Override
      public void crumpleTo(float fraction, float velocityX, float velocityY) {
        lifted.crumpleTo(fraction, velocityX, velocityY, flight);
      }

      @Override
      public void follow(float fraction, float offsetX, float offsetY) {
        lifted.follow(fraction, offsetX, offsetY);
      }
    }, fullCrumpleDistance(), settings.maximumDragFraction, minimumFlingVelocity());
    liftX = x;
    liftY = y;
    taken = true;
    // The row lets go of the press: no click or long-press of its own follows.
    long now = SystemClock.uptimeMillis();
    MotionEvent cancel = MotionEvent.obtain(now, now, MotionEvent.ACTION_CANCEL, 0f, 0f, 0);
    row.dispatchTouchEvent(cancel);
    cancel.recycle();
    // Nothing above takes the touch from the sheet; the frame that shows the helper the
    // touches first is the helper's own.
    ViewParent parent = rows.list().getParent();
    if (parent instanceof PaperDeleteListLayout) parent = parent.getParent();
    if (parent != null) parent.requestDisallowInterceptTouchEvent(true);
    rows.lifted(row);
    return true;
  }

  private void letGo() {
    float velocityX = 0f;
    float velocityY = 0f;
    if (tracker != null && pointerId >= 0) {
      tracker.computeCurrentVelocity(1000, maximumFlingVelocity);
      velocityX = tracker.getXVelocity(pointerId);
      velocityY = tracker.getYVelocity(pointerId);
    }
    pointerId = -1;
    removeLongPress();
    if (lift == null) return;
    heldDrag().letGo(velocityX, velocityY);
    forgetEnded();
  }

  /** Whether the point of the list lies on the row's drag handle. */
  private boolean isOnHandle(View row, float x, float y) {
    if (settings.dragHandleId == View.NO_ID) return false;
    View handle = row.findViewById(settings.dragHandleId);
    if (handle == null || handle.getVisibility() != View.VISIBLE) return false;
    int[] at = new int[2];
    int[] origin = new int[2];
    handle.getLocationInWindow(at);
    rows.list().getLocationInWindow(origin);
    float hx = x - (at[0] - origin[0]);
    float hy = y - (at[1] - origin[1]);
    return hx >= 0f && hy >= 0f && hx < handle.getWidth() && hy < handle.getHeight();
  }

  /** Once the drag has asked the sheet for its ending, the helper is free to lift another row. */
  private void forgetEnded() {
    if (drag != null && drag.isEnded()) {
      lift = null;
      drag = null;
    }
  }

  /** The child of a list under a point of the list, or null: the rows as the list lays them out. */
  static View childAt(ViewGroup list, float x, float y) {
    float sx = x + list.getScrollX();
    float sy = y + list.getScrollY();
    for (int i = list.getChildCount() - 1; i >= 0; i--) {
      View child = list.getChildAt(i);
      if (child.getVisibility() != View.VISIBLE) continue;
      float left = child.getLeft() + child.getTranslationX();
      float top = child.getTop() + child.getTranslationY();
      if (sx >= left && sx < left + child.getWidth() && sy >= top && sy < top + child.getHeight()) return child;
    }
    return null;
  }

  private void startTracking(MotionEvent event) {
    stopTracking();
    tracker = VelocityTracker.obtain();
    tracker.addMovement(event);
  }

  private void stopTracking() {
    if (tracker != null) {
      tracker.recycle();
      tracker = null;
    }
  }

  private void removeLongPress() {
    pressedRow = null;
    rows.list().removeCallbacks(longPress);
  }
}
