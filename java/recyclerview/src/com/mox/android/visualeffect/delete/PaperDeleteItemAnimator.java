package com.mox.android.visualeffect.delete;

import android.view.View;
import androidx.annotation.NonNull;
import androidx.recyclerview.widget.DefaultItemAnimator;
import androidx.recyclerview.widget.RecyclerView;
import java.util.ArrayList;
import java.util.List;

/**
 * A {@link RecyclerView}'s item animator whose removal is the paper delete: whatever removes an
 * item ({@code notifyItemRemoved}, a {@code ListAdapter}'s {@code DiffUtil} update, the app's
 * own undo flow) crumples its row away; the other changes animate as {@link DefaultItemAnimator}
 * animates them, and the rows below close the place at once, under the sheet.
 *
 * <pre>{@code
 * list.setItemAnimator(new PaperDeleteItemAnimator(paperDelete));
 * }</pre>
 *
 * <p>One sheet at a time: the process has one instance of the effect, and a second sheet
 * would end the first part-way. So of the items that one change removes (a multi-select
 * delete, a batch), the topmost row leaves as paper and the others fade out as the default
 * animator fades them; so does a removal while another sheet is up. A row whose
 * sheet has already gone (thrown by {@link PaperDeleteRecyclerHelper}) leaves at once, still
 * hidden, and never shows again. With the animator duration scale at 0 every removal is the
 * default animator's, which then ends at once.
 */
public class PaperDeleteItemAnimator extends DefaultItemAnimator {
  private final PaperDelete paperDelete;
  private PaperDelete.Kind kind = PaperDelete.Kind.DROP;
  private final List<RecyclerView.ViewHolder> pending = new ArrayList<>();
  private final List<Flight> flying = new ArrayList<>();

  /** One removal as paper: its row, hidden by its own place. */
  private final class Flight implements PaperDelete.Place {
    final RecyclerView.ViewHolder holder;
    private final View row;
    private final int visibility;
    private boolean hiding;

    Flight(RecyclerView.ViewHolder holder) {
      this.holder = holder;
      this.row = holder.itemView;
      this.visibility = row.getVisibility();
    }

    @Override
    public void hide() {
      if (hiding) return;
      hiding = true;
      paperDelete.hiding(row, true);
      row.setVisibility(View.INVISIBLE);
    }

    @Override
    public void restore() {
      finish(this); // called off: the item is removed all the same
    }

    @Override
    public void left() {
      if (!hiding) return;
      hiding = false;
      paperDelete.hiding(row, false);
      row.setVisibility(visibility);
    }
  }

  /** @param paperDelete draws the sheets, over the RecyclerView */
  public PaperDeleteItemAnimator(@NonNull PaperDelete paperDelete) {
    if (paperDelete == null) throw new IllegalArgumentException("paperDelete must not be null");
    this.paperDelete = paperDelete;
  }

  /** How a removed row's sheet leaves; {@link PaperDelete.Kind#DROP}, a crumple into a falling ball, unless set. */
  public void setKind(@NonNull PaperDelete.Kind kind) {
    if (kind == null) throw new IllegalArgumentException("kind must not be null");
    this.kind = kind;
  }

  @Override
  public boolean animateRemove(@NonNull RecyclerView.ViewHolder holder) {
    View row = holder.itemView;
    if (paperDelete.hides(row)) {
      // Its sheet has gone already: it leaves as it is, hidden.
      dispatchRemoveFinished(holder);
      return false;
    }
    if (flying.isEmpty() && !paperDelete.isBusy() && paperDelete.animationsEnabled() && paperDelete.canStart(row)) {
      pending.add(holder); // which one is paper is chosen when the change runs
      return true;
    }
    return super.animateRemove(holder);
  }

  @Override
  public void runPendingAnimations() {
    List<RecyclerView.ViewHolder> removals = new ArrayList<>(pending);
    pending.clear(); // before the default animator's own removal, which ends any animation of its row first
    RecyclerView.ViewHolder paper = null;
    for (RecyclerView.ViewHolder holder : removals) {
      if (paper == null || holder.itemView.getTop() < paper.itemView.getTop()) paper = holder;
    }
    for (RecyclerView.ViewHolder holder : removals) {
      if (holder != paper) super.animateRemove(holder);
    }
    super.runPendingAnimations();
    if (paper != null) {
      RecyclerView.ViewHolder holder = paper;
      final Flight flight = new Flight(holder);
      flying.add(flight);
      dispatchRemoveStarting(holder);
      paperDelete.delete(holder.itemView, flight, kind, new Runnable() {
        @Override
        public void run() {
          finish(flight);
        }
      });
    }
  }

  /** The removal is over: the row goes back to the list's pool, shown again once it is out. */
  private void finish(Flight flight) {
    if (!flying.remove(flight)) return;
    dispatchRemoveFinished(flight.holder); // the list takes the row out before it draws again
    flight.left();
    if (!isRunning()) dispatchAnimationsFinished();
  }

  @Override
  public void endAnimation(@NonNull RecyclerView.ViewHolder item) {
    if (pending.remove(item)) dispatchRemoveFinished(item);
    for (Flight flight : new ArrayList<>(flying)) {
      if (flight.holder == item) finish(flight); // its sheet flies on by itself
    }
    super.endAnimation(item);
  }

  @Override
  public void endAnimations() {
    for (RecyclerView.ViewHolder holder : new ArrayList<>(pending)) {
      pending.remove(holder);
      dispatchRemoveFinished(holder);
    }
    for (Flight flight : new ArrayList<>(flying)) finish(flight);
    super.endAnimations();
  }

  @Override
  public boolean isRunning() {
    return !pending.isEmpty() || !flying.isEmpty() || super.isRunning();
  }
}
