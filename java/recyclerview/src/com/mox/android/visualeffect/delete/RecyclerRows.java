package com.mox.android.visualeffect.delete;

import android.view.View;
import android.view.ViewGroup;
import androidx.recyclerview.widget.RecyclerView;

/**
 * An item of a {@link RecyclerView} and the rows that show it. With stable ids the item is its
 * id; without, its adapter position, followed through the adapter's inserts, removals and moves
 * as the list itself follows it. A change of the whole data set without stable ids loses it.
 */
final class RecyclerRows extends RecyclerView.AdapterDataObserver implements ItemPlace.Rows {
  private final RecyclerView list;
  private final RecyclerView.Adapter<?> adapter;
  private final boolean stable;
  final long id;
  private int position; // RecyclerView.NO_POSITION once the item has left the list
  private boolean released;

  RecyclerRows(RecyclerView list, RecyclerView.ViewHolder holder) {
    this.list = list;
    this.adapter = list.getAdapter();
    this.position = holder.getAbsoluteAdapterPosition();
    this.stable = adapter != null && adapter.hasStableIds();
    this.id = stable ? holder.getItemId() : RecyclerView.NO_ID;
    if (adapter != null) {
      adapter.registerAdapterDataObserver(this);
    } else {
      released = true;
    }
  }

  /** Where the item is now, or {@link RecyclerView#NO_POSITION} when it has left the list. */
  int position() {
    if (!stable || adapter == null) return position;
    int count = adapter.getItemCount();
    if (position >= 0 && position < count && adapter.getItemId(position) == id) return position;
    for (int i = 0; i < count; i++) {
      if (adapter.getItemId(i) == id) return position = i;
    }
    return RecyclerView.NO_POSITION;
  }

  @Override
  public ViewGroup list() {
    return list;
  }

  @Override
  public int show(View child) {
    RecyclerView.ViewHolder holder = list.getChildViewHolder(child);
    if (holder == null) return ItemPlace.OTHER;
    int at = holder.getAbsoluteAdapterPosition();
    if (stable && holder.getItemId() != id) return ItemPlace.OTHER;
    if (at == RecyclerView.NO_POSITION) return ItemPlace.LEAVING; // removed, or not yet bound again
    if (stable) return ItemPlace.ITEM;
    return at == position ? ItemPlace.ITEM : ItemPlace.OTHER;
  }

  @Override
  public void left() {}

  @Override
  public void release() {
    if (released) return;
    released = true;
    adapter.unregisterAdapterDataObserver(this);
  }

  @Override
  public void onChanged() {
    position = stable ? position() : RecyclerView.NO_POSITION;
  }

  @Override
  public void onItemRangeInserted(int start, int count) {
    if (position != RecyclerView.NO_POSITION && position >= start) position += count;
  }

  @Override
  public void onItemRangeRemoved(int start, int count) {
    if (position == RecyclerView.NO_POSITION || position < start) return;
    position = position >= start + count ? position - count : RecyclerView.NO_POSITION;
  }

  @Override
  public void onItemRangeMoved(int from, int to, int count) {
    if (position == RecyclerView.NO_POSITION) return;
    if (position >= from && position < from + count) {
      position += to - from;
    } else if (from < to && position >= from + count && position < to + count) {
      position -= count;
    } else if (from > to && position >= to && position < from) {
      position += count;
    }
  }
}
