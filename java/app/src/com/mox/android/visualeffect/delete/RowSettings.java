package com.mox.android.visualeffect.delete;

import android.view.View;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;

/**
 * What the app has set of a list helper's gesture, kept from the helper's making on, before and
 * after it knows its list: the helper's setters check and write it, and the {@link RowGesture}
 * of the list reads it where it decides, so a value set at any time counts from the next touch
 * (the crumple's, from the held sheet's next move).
 */
final class RowSettings {
  // Below 0: not set, the list's context gives it.
  float fullCrumpleDistance = -1f;
  float minimumFlingVelocity = -1f;
  long longPressMillis = -1L;
  float maximumDragFraction = 0.9f;
  Gesture gesture = new Gesture(0.3f, 1f, 1f, 0f);
  boolean liftOnLongPress = true;
  boolean liftOnSwipe = true;
  int dragHandleId = View.NO_ID;

  void setFullCrumpleDistance(float pixels) {
    fullCrumpleDistance = CrumpleDrag.checkedDistance(pixels);
  }

  void setMinimumFlingVelocity(float pixelsPerSecond) {
    minimumFlingVelocity = CrumpleDrag.checkedVelocity(pixelsPerSecond);
  }

  void setLongPressTimeout(long millis) {
    if (millis < 0L) throw new IllegalArgumentException("timeout must be 0 or more");
    longPressMillis = millis;
  }

  void setMaximumDragFraction(float fraction) {
    maximumDragFraction = CrumpleDrag.checkedMaximum(fraction);
  }

  void setGesture(Gesture gesture) {
    if (gesture == null) throw new IllegalArgumentException("gesture must not be null");
    this.gesture = gesture;
  }
}
