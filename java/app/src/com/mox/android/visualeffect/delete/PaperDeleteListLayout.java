package com.mox.android.visualeffect.delete;

import android.content.Context;
import android.util.AttributeSet;
import android.view.MotionEvent;
import android.view.ViewGroup;
import android.widget.FrameLayout;
import androidx.annotation.NonNull;
import androidx.annotation.Nullable;

/**
 * A frame for a list whose rows take touches of their own (click listeners, buttons): it shows
 * its {@link PaperDeleteTouchHelper} every touch before the rows see it, and takes the rest of a
 * touch from the list once a sheet is lifted. Hold the list as its one child and attach the
 * helper to the list after.
 */
public class PaperDeleteListLayout extends FrameLayout {
  private PaperDeleteTouchHelper helper;

  public PaperDeleteListLayout(@NonNull Context context) {
    super(context);
  }

  public PaperDeleteListLayout(@NonNull Context context, @Nullable AttributeSet attrs) {
    super(context, attrs);
  }

  void setTouchHelper(PaperDeleteTouchHelper helper) {
    this.helper = helper;
  }

  @Override
  public boolean onInterceptTouchEvent(@NonNull MotionEvent event) {
    return forward(event) || super.onInterceptTouchEvent(event);
  }

  @Override
  public boolean onTouchEvent(@NonNull MotionEvent event) {
    forward(event);
    return true; // the rest of a touch the helper has taken
  }

  private boolean forward(MotionEvent event) {
    ViewGroup list = helper == null ? null : helper.list();
    if (list == null || list.getParent() != this) return false;
    // In the list's coordinates, as the list itself would see the event.
    float dx = getScrollX() - list.getLeft();
    float dy = getScrollY() - list.getTop();
    event.offsetLocation(dx, dy);
    try {
      return helper.onListEvent(event);
    } finally {
      event.offsetLocation(-dx, -dy);
    }
  }
}
