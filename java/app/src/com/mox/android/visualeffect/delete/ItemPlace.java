package com.mox.android.visualeffect.delete;

import android.view.View;
import android.view.ViewGroup;
import android.view.ViewTreeObserver;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.Map;

/**
 * An item of a list that rebinds its row views, kept hidden while its sheet is up: before
 * every draw of the list the row that shows the item is found again, so a row that the list
 * rebinds to another item shows again, and the row that takes the item on is hidden. Once the
 * completion has run, a row that still shows the item (a removed row that the list animates
 * out, or one not yet rebound) stays hidden until it leaves the list or shows another item.
 */
final class ItemPlace implements PaperDelete.Place, ViewTreeObserver.OnPreDrawListener {
  /** What a row of the list shows, as {@link Rows#show} answers. */
  static final int OTHER = 0;
  static final int ITEM = 1;
  /** A row the list still draws for an item it no longer has: the one being removed. */
  static final int LEAVING = 2;

  /** The list's side: which of its rows shows the item. */
  interface Rows {
    ViewGroup list();

    /** What the child of the list shows: {@link #ITEM}, {@link #LEAVING} or {@link #OTHER}. */
    int show(View child);

    /** The completion has run: a row matched only by position shows another item from now on. */
    void left();

    /** Stops following the adapter. */
    void release();
  }

  private enum State { WAITING, HIDING, LEFT, DONE }

  private final PaperDelete owner;
  final Rows rows;
  private final Map<View, Integer> hidden = new HashMap<>(); // row, its own visibility
  private State state = State.WAITING;

  ItemPlace(PaperDelete owner, Rows rows) {
    this.owner = owner;
    this.rows = rows;
  }

  @Override
  public void hide() {
    if (state != State.WAITING) return;
    state = State.HIDING;
    rows.list().getViewTreeObserver().addOnPreDrawListener(this);
    apply();
  }

  @Override
  public void restore() {
    state = State.LEFT;
    for (View row : new ArrayList<>(hidden.keySet())) show(row);
    stop();
  }

  @Override
  public void left() {
    if (state == State.DONE) return;
    boolean listening = state == State.HIDING;
    state = State.LEFT;
    rows.left();
    if (listening) {
      apply();
    } else {
      stop();
    }
  }

  @Override
  public boolean onPreDraw() {
    apply();
    return true;
  }

  /** Brings the rows' visibility in line with what they show now. */
  private void apply() {
    if (state == State.DONE) return;
    ViewGroup list = rows.list();
    for (View row : new ArrayList<>(hidden.keySet())) {
      int shows = row.getParent() == list ? rows.show(row) : OTHER;
      if (shows == OTHER) show(row);
    }
    if (state == State.HIDING) {
      for (int i = 0; i < list.getChildCount(); i++) {
        View child = list.getChildAt(i);
        if (!hidden.containsKey(child) && rows.show(child) == ITEM) {
          hidden.put(child, child.getVisibility());
          owner.hiding(child, true);
          child.setVisibility(View.INVISIBLE);
        }
      }
    } else if (hidden.isEmpty()) {
      stop();
    }
  }

  private void show(View row) {
    Integer visibility = hidden.remove(row);
    if (visibility == null) return;
    owner.hiding(row, false);
    row.setVisibility(visibility);
  }

  private void stop() {
    if (state == State.DONE) return;
    state = State.DONE;
    ViewTreeObserver observer = rows.list().getViewTreeObserver();
    if (observer.isAlive()) observer.removeOnPreDrawListener(this);
    rows.release();
  }
}
