package com.mox.android.visualeffect.delete;

import androidx.annotation.Nullable;

/**
 * Receives the effect's events from native code and hands them to the app's listener.
 * Events arrive on the thread that runs {@code deleteStep}, inside that call.
 */
public class DeleteView {
  /** The fifth frame after the model was set up has been drawn. */
  public static final int EVENT_FIFTH_FRAME = 1;
  /** A normal delete ended, or a ball thrown from a flat sheet left the view. */
  public static final int EVENT_DELETED = 2;
  /** A gesture crumple stopped part-way; the sheet stays as it is. */
  public static final int EVENT_CRUMPLE_STOPPED = 3;
  /** A crumple ran back to flat, or a ball thrown from a crumpled sheet left the view. */
  public static final int EVENT_RESTORED_OR_THROWN = 4;

  /** What the app implements to hear about the animation's progress. */
  public interface Listener {
    void onDeleteEvent(int code);
  }

  private static volatile Listener listener;

  public static void setListener(@Nullable Listener l) {
    listener = l;
  }

  /** Called by the library, on the frame thread, for every event. */
  public static void callbackFromNative(int code) {
    Listener l = listener;
    if (l != null) {
      l.onDeleteEvent(code);
    }
  }
}
