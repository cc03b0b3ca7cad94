package com.mox.android.visualeffect.delete;

import android.os.Build;
import android.os.Bundle;
import android.os.SystemClock;
import android.util.Log;
import android.view.MotionEvent;
import android.view.View;
import android.view.ViewConfiguration;
import android.view.ViewGroup;
import android.view.ViewTreeObserver;
import android.view.accessibility.AccessibilityEvent;
import android.view.accessibility.AccessibilityNodeInfo;
import android.view.accessibility.AccessibilityNodeProvider;
import android.widget.AbsListView;
import android.widget.AdapterView;
import androidx.annotation.NonNull;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import java.util.WeakHashMap;

/**
 * Lets the user crumple a row of a list by hand: a long press on a row (or a horizontal swipe,
 * or a press on its drag handle) lifts it as a sheet of paper, dragging crumples the sheet in
 * proportion to the distance from where it was lifted, a fling throws the ball along the fling
 * and deletes the item, and letting go without a fling smooths the sheet out again and shows
 * the row.
 *
 * <pre>{@code
 * PaperDeleteTouchHelper touch = new PaperDeleteTouchHelper(paperDelete,
 *     (position, id) -> adapter.remove(adapter.getItem(position)));
 * touch.attachToList(list);
 * }</pre>
 *
 * <p>The item. The helper takes the item's identity at the lift (the adapter's stable id of an
 * {@link AbsListView}'s row, else its position) and reports it as it is at the end, after any
 * change of the list during the flight; an item that has left the list meanwhile is not
 * reported. While the sheet is up, the item is hidden in whichever row shows it.
 *
 * <p>Touches. Put the list in a {@link PaperDeleteListLayout}: the helper then sees every touch
 * before the rows take theirs, so rows with click listeners of their own work, and a lifted
 * sheet takes the rest of its touch from the rows and the list. Without it the helper is the
 * list's {@link View.OnTouchListener}, which only sees the touches that the rows leave to the
 * list. A long press lifts only where the app has no long-press of its own (the row's long-click
 * listener, the list's item long-click listener or its multi-select mode); there, lift from the
 * app's own listener with {@link #lift}. The sheet follows the finger that lifted it: other
 * fingers neither move nor end it. Call every method on the UI thread.
 *
 * <p>Accessibility. From API 29, each row of an {@link AbsListView} offers an accessibility
 * action ("Delete" unless set) that deletes its item with the paper, as the gesture does; the
 * list's own actions on the row stay. Below API 29 a row's existing delegate (the list's own)
 * cannot be read to keep it, so no action is added there.
 *
 * <p>Thresholds, in pixels of the list: the touch slop, the least fling velocity and the
 * long-press time are the platform's {@link ViewConfiguration} values; a full crumple takes a
 * drag of 16 touch slops (128 dp on most devices). Each can be set.
 *
 * <p>What the touches mean for the sheet (the held crumple, the fling, the restore) is decided by a
 * {@link CrumpleDrag}; this class turns the list's touches into its calls.
 */
public final class PaperDeleteTouchHelper implements View.OnTouchListener {
  /** Hears that an item's ball has left the view: remove the item. */
  public interface OnItemDeleted {
    /**
     * @param position where the item is now in the list's adapter (for a list that is no
     *     {@link AbsListView}, the row's index among the list's children)
     * @param id the item's stable id, or {@link AdapterView#INVALID_ROW_ID} where the adapter
     *     has none
     */
    void onItemDeleted(int position, long id);
  }

  private static final String TAG = "PaperDeleteTouchHelper";

  /** The fraction a lifted sheet rests at: enough to show as paper, not yet crumpled. */
  static final float LIFT_FRACTION = CrumpleDrag.LIFT_FRACTION;

  private final PaperDelete paperDelete;
  private final OnItemDeleted onItemDeleted;
  private ViewGroup list;
  private RowGesture rowGesture;
  private boolean intercepted; // the list's parent shows the helper every touch first
  private final RowSettings settings = new RowSettings(); // set before the list is known, or after
  private CharSequence actionLabel = "Delete";
  private final int actionId = View.generateViewId();
  private final WeakHashMap<View, DeleteAction> actions = new WeakHashMap<>();
  private final ViewTreeObserver.OnPreDrawListener rowsDrawn = new ViewTreeObserver.OnPreDrawListener() {
    @Override
    public boolean onPreDraw() {
      addActions();
      return true;
    }
  };

  /**
   * @param paperDelete lifts, crumples and throws the rows
   * @param onItemDeleted called once on the UI thread for each item thrown away
   */
  public PaperDeleteTouchHelper(@NonNull PaperDelete paperDelete, @NonNull OnItemDeleted onItemDeleted) {
    if (paperDelete == null || onItemDeleted == null) {
      throw new IllegalArgumentException("paperDelete and onItemDeleted must not be null");
    }
    this.paperDelete = paperDelete;
    this.onItemDeleted = onItemDeleted;
  }

  /**
   * Watches the list's touches (see the class notes) and takes the thresholds not set from its
   * context: from its {@link PaperDeleteListLayout} where it is in one, else as its touch listener.
   */
  public void attachToList(@NonNull ViewGroup list) {
    if (list == null) throw new IllegalArgumentException("list must not be null");
    this.list = list;
    rowGesture = new RowGesture(paperDelete, new Rows(), settings);
    if (list instanceof AbsListView && Build.VERSION.SDK_INT >= 29) {
      list.getViewTreeObserver().addOnPreDrawListener(rowsDrawn);
      addActions();
    }
    if (list.getParent() instanceof PaperDeleteListLayout) {
      intercepted = true;
      ((PaperDeleteListLayout) list.getParent()).setTouchHelper(this);
    } else {
      intercepted = false;
      list.setOnTouchListener(this);
    }
  }

  /** The drag, in pixels, that crumples the sheet fully (the most it goes is the maximum drag fraction). */
  public void setFullCrumpleDistance(float pixels) {
    settings.setFullCrumpleDistance(pixels);
  }

  /** The least velocity, in pixels per second, of a let-go that throws the sheet. */
  public void setMinimumFlingVelocity(float pixelsPerSecond) {
    settings.setMinimumFlingVelocity(pixelsPerSecond);
  }

  /** How long a press lasts before it lifts the row, in milliseconds. */
  public void setLongPressTimeout(long millis) {
    settings.setLongPressTimeout(millis);
  }

  /** The most a drag crumples the sheet, above the lift and below 1; 0.9 unless set. */
  public void setMaximumDragFraction(float fraction) {
    settings.setMaximumDragFraction(fraction);
  }

  /** How a throw crumples the held sheet on and the ball flies; a crumple of 0.3 s from flat to ball unless set. */
  public void setGesture(@NonNull Gesture gesture) {
    settings.setGesture(gesture);
  }

  /** Whether a long press lifts a row where the app has no long-press of its own; true unless set. */
  public void setLiftOnLongPress(boolean lift) {
    settings.liftOnLongPress = lift;
  }

  /** Whether a horizontal swipe on a row lifts it, as the platform's swipe-to-dismiss; true unless set. */
  public void setLiftOnSwipe(boolean lift) {
    settings.liftOnSwipe = lift;
  }

  /** The id of a view in each row that lifts the row as soon as it is pressed; {@link View#NO_ID} for none. */
  public void setDragHandle(int viewId) {
    settings.dragHandleId = viewId;
  }

  /** The label of each row's accessibility action that deletes its item; "Delete" unless set. */
  public void setAccessibilityActionLabel(@NonNull CharSequence label) {
    if (label == null || label.length() == 0) throw new IllegalArgumentException("label must not be empty");
    actionLabel = label;
  }

  /** Gives each row of the list, once, the action that deletes its item. */
  private void addActions() {
    if (Build.VERSION.SDK_INT < 29) return;
    for (int i = 0; i < list.getChildCount(); i++) {
      View row = list.getChildAt(i);
      if (actions.containsKey(row)) continue;
      DeleteAction action = new DeleteAction(Api29.delegateOf(row));
      actions.put(row, action);
      row.setAccessibilityDelegate(action);
    }
  }

  /** Deletes the row's item with the paper, as a fling does, and reports it at the end. */
  private boolean deleteRow(View row) {
    if (row.getParent() != list || !paperDelete.canStart(row)) return false;
    final PaperDelete.Place place = paperDelete.placeOf(row);
    paperDelete.delete(row, place, PaperDelete.Kind.DROP, new Runnable() {
      @Override
      public void run() {
        new Rows().deleted(place);
      }
    });
    return true;
  }

  /** A row's delegate: the action that deletes its item, over the delegate the row had. */
  private final class DeleteAction extends View.AccessibilityDelegate {
    private final View.AccessibilityDelegate kept; // null for the platform's own behaviour

    DeleteAction(View.AccessibilityDelegate kept) {
      this.kept = kept;
    }

    @Override
    public void onInitializeAccessibilityNodeInfo(View host, AccessibilityNodeInfo info) {
      if (kept != null) {
        kept.onInitializeAccessibilityNodeInfo(host, info);
      } else {
        super.onInitializeAccessibilityNodeInfo(host, info);
      }
      info.addAction(new AccessibilityNodeInfo.AccessibilityAction(actionId, actionLabel));
    }

    @Override
    public boolean performAccessibilityAction(View host, int action, Bundle arguments) {
      if (action == actionId) return deleteRow(host);
      return kept != null ? kept.performAccessibilityAction(host, action, arguments)
                          : super.performAccessibilityAction(host, action, arguments);
    }

    @Override
    public void sendAccessibilityEvent(View host, int eventType) {
      if (kept != null) {
        kept.sendAccessibilityEvent(host, eventType);
      } else {
        super.sendAccessibilityEvent(host, eventType);
      }
    }

    @Override
    public void sendAccessibilityEventUnchecked(View host, AccessibilityEvent event) {
      if (kept != null) {
        kept.sendAccessibilityEventUnchecked(host, event);
      } else {
        super.sendAccessibilityEventUnchecked(host, event);
      }
    }

    @Override
    public boolean dispatchPopulateAccessibilityEvent(View host, AccessibilityEvent event) {
      return kept != null ? kept.dispatchPopulateAccessibilityEvent(host, event)
                          : super.dispatchPopulateAccessibilityEvent(host, event);
    }

    @Override
    public void onPopulateAccessibilityEvent(View host, AccessibilityEvent event) {
      if (kept != null) {
        kept.onPopulateAccessibilityEvent(host, event);
      } else {
        super.onPopulateAccessibilityEvent(host, event);
      }
    }

    @Override
    public void onInitializeAccessibilityEvent(View host, AccessibilityEvent event) {
      if (kept != null) {
        kept.onInitializeAccessibilityEvent(host, event);
      } else {
        super.onInitializeAccessibilityEvent(host, event);
      }
    }

    @Override
    public boolean onRequestSendAccessibilityEvent(ViewGroup host, View child, AccessibilityEvent event) {
      return kept != null ? kept.onRequestSendAccessibilityEvent(host, child, event)
                          : super.onRequestSendAccessibilityEvent(host, child, event);
    }

    @Override
    public AccessibilityNodeProvider getAccessibilityNodeProvider(View host) {
      return kept != null ? kept.getAccessibilityNodeProvider(host) : super.getAccessibilityNodeProvider(host);
    }
  }

  /** View.getAccessibilityDelegate, from API 29: called only after a check of the API level. */
  static final class Api29 {
    static View.AccessibilityDelegate delegateOf(View row) {
      return row.getAccessibilityDelegate();
    }
  }

  /**
   * Lifts the row now, for the touch in progress to go on with (for example from the app's own
   * long-click listener). Returns false when a sheet is lifted already or the row is being
   * deleted.
   */
  public boolean lift(@NonNull View row) {
    return rowGesture != null && rowGesture.lift(row);
  }

  /** Smooths a lifted sheet out and shows its row again, as letting go without a fling does. */
  public void cancel() {
    if (rowGesture != null) rowGesture.cancel();
  }

  @Override
  public boolean onTouch(@NonNull View view, @NonNull MotionEvent event) {
    if (rowGesture == null || intercepted) return false;
    return rowGesture.onEvent(event);
  }

  /** An event of the {@link PaperDeleteListLayout}, in the list's coordinates. */
  boolean onListEvent(MotionEvent event) {
    return rowGesture != null && rowGesture.onEvent(event);
  }

  ViewGroup list() {
    return list;
  }

  /** The list helper's side of the gesture. */
  private final class Rows implements RowGesture.Rows {
    @Override
    public ViewGroup list() {
      return list;
    }

    @Override
    public View rowAt(float x, float y) {
      return RowGesture.childAt(list, x, y);
    }

    @Override
    public boolean hasOwnLongPress(View row) {
      if (row.isLongClickable()) return true;
      if (list instanceof AbsListView) {
        AbsListView lv = (AbsListView) list;
        return lv.getOnItemLongClickListener() != null || lv.getChoiceMode() == AbsListView.CHOICE_MODE_MULTIPLE_MODAL;
      }
      return false;
    }

    @Override
    public PaperDelete.Place placeOf(View row) {
      return paperDelete.placeOf(row);
    }

    @Override
    public void deleted(PaperDelete.Place place) {
      int position;
      long id = AdapterView.INVALID_ROW_ID;
      if (place instanceof ItemPlace && ((ItemPlace) place).rows instanceof ListRows) {
        ListRows rows = (ListRows) ((ItemPlace) place).rows;
        position = rows.position();
        id = rows.id();
      } else {
        position = list.indexOfChild(((PaperDelete.ViewPlace) place).row);
      }
      if (position < 0) {
        Log.w(TAG, "The thrown item has left the list during its flight: nothing to remove");
        return;
      }
      onItemDeleted.onItemDeleted(position, id);
    }

    @Override
    public void lifted(View row) {
      if (intercepted) return; // the layout takes the touch from the list
      // The list lets go of the touch: no press, scroll or click of its own follows.
      long now = SystemClock.uptimeMillis();
      MotionEvent cancel = MotionEvent.obtain(now, now, MotionEvent.ACTION_CANCEL, 0f, 0f, 0);
      list.onTouchEvent(cancel);
      cancel.recycle();
    }
  }
}
