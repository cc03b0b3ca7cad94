package com.mox.android.visualeffect.delete;

import android.os.SystemClock;
import android.util.Log;
import android.view.MotionEvent;
import android.view.View;
import android.view.ViewGroup;
import androidx.annotation.NonNull;
import androidx.annotation.Nullable;
import androidx.core.view.ViewCompat;
import androidx.core.view.accessibility.AccessibilityViewCommand;
import androidx.recyclerview.widget.RecyclerView;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import java.util.WeakHashMap;

/**
 * Deletes the items of a {@link RecyclerView} with the paper by hand, by a tap and by
 * accessibility: a long press on a row (only where the row has no long-click listener of its
 * own), a horizontal swipe, or a press on the row's drag handle lifts the row as a sheet;
 * dragging crumples it, a fling throws it away and deletes the item, letting go puts it back.
 *
 * <pre>{@code
 * PaperDeleteRecyclerHelper helper = new PaperDeleteRecyclerHelper(paperDelete,
 *     (position, id) -> adapter.removeAt(position));
 * helper.attachToRecyclerView(list);
 * list.setItemAnimator(new PaperDeleteItemAnimator(paperDelete));
 * }</pre>
 *
 * <p>The item. The helper takes the item's identity at the lift (its stable id where the
 * adapter has stable ids, else its adapter position, followed through the adapter's changes as
 * the list follows it) and reports it as it is at the end, after any inserts, removals or moves
 * during the flight; an item that has left the list meanwhile is not reported. While the sheet
 * is up the item is hidden in whichever row shows it, and a row that the list rebinds to
 * another item shows again. After the report the removed row stays hidden until the list has
 * taken it out, with {@link PaperDeleteItemAnimator}, the default item animator or none.
 *
 * <p>Touches. The helper is the list's {@link RecyclerView.OnItemTouchListener}: it sees every
 * touch before the rows, so the rows' own clicks and long-presses and the list's scrolling work
 * as before, and only a lifted sheet takes the rest of its touch from them. The sheet follows
 * the finger that lifted it, by its pointer id. Call every method on the UI thread.
 *
 * <p>Accessibility. Each row offers an accessibility action ("Delete" unless set) that deletes
 * its item with the paper, as the gesture does; with the animator duration scale at 0 every
 * delete completes at once without the paper.
 */
public final class PaperDeleteRecyclerHelper implements RecyclerView.OnItemTouchListener {
  /** Hears that an item has been deleted: remove it from the adapter (and notify the list). */
  public interface OnItemDeleted {
    /**
     * @param position the item's adapter position now
     * @param id its stable id, or {@link RecyclerView#NO_ID} where the adapter has none
     */
    void onItemDeleted(int position, long id);
  }

  private static final String TAG = "PaperDeleteRecycler";

  private final PaperDelete paperDelete;
  private final OnItemDeleted onItemDeleted;
  private RecyclerView list;
  private RowGesture rowGesture;
  private CharSequence actionLabel = "Delete";
  private final WeakHashMap<View, Integer> actions = new WeakHashMap<>(); // row -> its action's id
  private final RowSettings settings = new RowSettings(); // set before the list is known, or after

  private final RecyclerView.OnChildAttachStateChangeListener rowsAttached =
      new RecyclerView.OnChildAttachStateChangeListener() {
        @Override
        public void onChildViewAttachedToWindow(@NonNull View row) {
          addAction(row);
        }

        @Override
        public void onChildViewDetachedFromWindow(@NonNull View row) {
          Integer action = actions.remove(row);
          if (action != null) ViewCompat.removeAccessibilityAction(row, action);
        }
      };

  /**
   * @param paperDelete lifts, crumples and throws the rows
   * @param onItemDeleted called once on the UI thread for each item deleted
   */
  public PaperDeleteRecyclerHelper(@NonNull PaperDelete paperDelete, @NonNull OnItemDeleted onItemDeleted) {
    if (paperDelete == null || onItemDeleted == null) {
      throw new IllegalArgumentException("paperDelete and onItemDeleted must not be null");
    }
    this.paperDelete = paperDelete;
    this.onItemDeleted = onItemDeleted;
  }

  /** Watches the list's touches and rows, and takes the thresholds not set from its context. */
  public void attachToRecyclerView(@NonNull RecyclerView list) {
    if (list == null) throw new IllegalArgumentException("list must not be null");
    if (this.list != null) {
      this.list.removeOnItemTouchListener(this);
      this.list.removeOnChildAttachStateChangeListener(rowsAttached);
    }
    this.list = list;
    rowGesture = new RowGesture(paperDelete, new Rows(), settings);
    list.addOnItemTouchListener(this);
    list.addOnChildAttachStateChangeListener(rowsAttached);
    for (int i = 0; i < list.getChildCount(); i++) addAction(list.getChildAt(i));
  }

  /** The drag, in pixels, that crumples the sheet fully. */
  public void setFullCrumpleDistance(float pixels) {
    settings.setFullCrumpleDistance(pixels);
  }

  /** The least velocity, in pixels per second, of a let-go that throws the sheet. */
  public void setMinimumFlingVelocity(float pixelsPerSecond) {
    settings.setMinimumFlingVelocity(pixelsPerSecond);
  }

  /** How long a press lasts before it lifts the row, in milliseconds; the platform's unless set. */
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

  /** Whether a long press lifts a row that has no long-click listener of its own; true unless set. */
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
    if (list == null) return;
    for (int i = 0; i < list.getChildCount(); i++) {
      View row = list.getChildAt(i);
      Integer action = actions.remove(row);
      if (action != null) ViewCompat.removeAccessibilityAction(row, action);
      addAction(row);
    }
  }

  /**
   * Lifts the row now, for the touch in progress to go on with (for example from the row's own
   * long-click listener). Returns false when a sheet is lifted already or the row is being
   * deleted.
   */
  public boolean lift(@Nullable RecyclerView.ViewHolder holder) {
    return rowGesture != null && holder != null && holder.itemView.getParent() == list
        && rowGesture.lift(holder.itemView);
  }

  /** Smooths a lifted sheet out and shows its row again, as letting go without a fling does. */
  public void cancel() {
    if (rowGesture != null) rowGesture.cancel();
  }

  /**
   * Deletes the holder's item with the paper, for a tap or a menu: reports it at the end as
   * the gesture does (at once with the animator duration scale at 0).
   */
  public void delete(@NonNull RecyclerView.ViewHolder holder, @NonNull PaperDelete.Kind kind) {
    if (list == null) throw new IllegalStateException("attach the helper to its RecyclerView first");
    if (holder == null || holder.itemView.getParent() != list) {
      throw new IllegalArgumentException("holder must be one of the list's rows");
    }
    final ItemPlace place = place(holder.itemView);
    paperDelete.delete(holder.itemView, place, kind, new Runnable() {
      @Override
      public void run() {
        report(place);
      }
    });
  }

  @Override
  public boolean onInterceptTouchEvent(@NonNull RecyclerView view, @NonNull MotionEvent event) {
    return rowGesture != null && rowGesture.onEvent(event);
  }

  @Override
  public void onTouchEvent(@NonNull RecyclerView view, @NonNull MotionEvent event) {
    if (rowGesture != null) rowGesture.onEvent(event);
  }

  @Override
  public void onRequestDisallowInterceptTouchEvent(boolean disallow) {
    // A row keeps the rest of its touch (a horizontal scroller, a slider): nothing is lifted from it.
    if (!disallow || rowGesture == null || rowGesture.isLifted()) return;
    long now = SystemClock.uptimeMillis();
    MotionEvent cancel = MotionEvent.obtain(now, now, MotionEvent.ACTION_CANCEL, 0f, 0f, 0);
    rowGesture.onEvent(cancel);
    cancel.recycle();
  }

  private ItemPlace place(View row) {
    return new ItemPlace(paperDelete, new RecyclerRows(list, list.getChildViewHolder(row)));
  }

  private void report(PaperDelete.Place place) {
    RecyclerRows rows = (RecyclerRows) ((ItemPlace) place).rows;
    int position = rows.position();
    if (position == RecyclerView.NO_POSITION) {
      Log.w(TAG, "The deleted item has left the list during its flight: nothing to remove");
      return;
    }
    onItemDeleted.onItemDeleted(position, rows.id);
  }

  private void addAction(View row) {
    if (actions.containsKey(row)) return;
    int action = ViewCompat.addAccessibilityAction(row, actionLabel, new AccessibilityViewCommand() {
      @Override
      public boolean perform(@NonNull View view, @Nullable CommandArguments arguments) {
        RecyclerView.ViewHolder holder = list == null ? null : list.findContainingViewHolder(view);
        if (holder == null || holder.getAbsoluteAdapterPosition() == RecyclerView.NO_POSITION) return false;
        if (!paperDelete.canStart(holder.itemView)) return false;
        delete(holder, PaperDelete.Kind.DROP);
        return true;
      }
    });
    if (action != View.NO_ID) actions.put(row, action);
  }

  /** The RecyclerView's side of the gesture. */
  private final class Rows implements RowGesture.Rows {
    @Override
    public ViewGroup list() {
      return list;
    }

    @Override
    public View rowAt(float x, float y) {
      View row = list.findChildViewUnder(x, y);
      if (row == null || row.getVisibility() != View.VISIBLE) return null;
      RecyclerView.ViewHolder holder = list.getChildViewHolder(row);
      return holder.getAbsoluteAdapterPosition() == RecyclerView.NO_POSITION ? null : row;
    }

    @Override
    public boolean hasOwnLongPress(View row) {
      return row.isLongClickable();
    }

    @Override
    public PaperDelete.Place placeOf(View row) {
      return place(row);
    }

    @Override
    public void deleted(PaperDelete.Place place) {
      report(place);
    }

    @Override
    public void lifted(View row) {}
  }

}
