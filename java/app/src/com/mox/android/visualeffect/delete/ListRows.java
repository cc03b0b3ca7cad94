package com.mox.android.visualeffect.delete;

import android.view.View;
import android.view.ViewGroup;
import android.widget.AbsListView;
import android.widget.Adapter;
import android.widget.AdapterView;

/**
 * An item of an {@link AbsListView} ({@code ListView}, {@code GridView}) and the rows that show
 * it. With stable ids the item is its id, found again wherever the list has moved it; without,
 * it is the position it had at the start, and a change of the list during the flight is not
 * seen (the guide tells apps to have stable ids).
 */
final class ListRows implements ItemPlace.Rows {
  private final AbsListView list;
  private final boolean stable;
  private final long id;
  private int position; // the last place the item was found at
  private boolean left;

  ListRows(AbsListView list, int position) {
    this.list = list;
    this.position = position;
    Adapter adapter = list.getAdapter();
    this.stable = adapter != null && adapter.hasStableIds();
    this.id = stable ? adapter.getItemId(position) : AdapterView.INVALID_ROW_ID;
  }

  @Override
  public ViewGroup list() {
    return list;
  }

  /** The item's stable id, or {@link AdapterView#INVALID_ROW_ID} without stable ids. */
  long id() {
    return id;
  }

  /** Where the item is now, or {@link AdapterView#INVALID_POSITION} when it has left the list. */
  int position() {
    Adapter adapter = list.getAdapter();
    int count = adapter == null ? 0 : adapter.getCount();
    if (!stable) return position < count ? position : AdapterView.INVALID_POSITION;
    if (position < count && adapter.getItemId(position) == id) return position;
    for (int i = 0; i < count; i++) {
      if (adapter.getItemId(i) == id) return position = i;
    }
    return AdapterView.INVALID_POSITION;
  }

  @Override
  public int show(View child) {
    int at = list.getPositionForView(child);
    if (at == AdapterView.INVALID_POSITION) return ItemPlace.OTHER;
    if (stable) {
      Adapter adapter = list.getAdapter();
      return at < adapter.getCount() && adapter.getItemId(at) == id ? ItemPlace.ITEM : ItemPlace.OTHER;
    }
    return !left && at == position ? ItemPlace.ITEM : ItemPlace.OTHER;
  }

  @Override
  public void left() {
    left = true;
  }

  @Override
  public void release() {}
}
