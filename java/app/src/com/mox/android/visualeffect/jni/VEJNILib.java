package com.mox.android.visualeffect.jni;

import android.graphics.Bitmap;
import androidx.annotation.NonNull;
import androidx.annotation.Nullable;

/**
 * The native methods of libDeleteView. Call them from the GL thread, except the two
 * bitmap methods, which belong to the UI thread.
 */
public final class VEJNILib {
  static {
    System.loadLibrary("DeleteView");
  }

  /** Creates the effect instance (once) and remembers the VM for events. */
  public static native void deleteNewLib();

  /** Builds the program and buffers in the current GL context. GL thread. */
  public static native void deleteInitialize();

  /** The surface size in pixels; three further values are stored only. GL thread. */
  public static native void deleteInitView(int width, int height, float p1, float p2, float p3);

  /**
   * Sets up the item to delete: its rectangle in fractions of the view (left, top, width,
   * height), an initial crumple fraction, the picture's rectangle inside the paper bitmap
   * (u, v, width, height), whether the gesture steers the crumple, the picture's turn in
   * degrees and the mode (1 and 2: time-driven deletes; anything else: gesture throw).
   * GL thread.
   */
  public static native void deleteInitModel(float left, float top, float width, float height,
      float initialCrumple, float contentLeft, float contentTop, float contentWidth,
      float contentHeight, boolean gestureMode, int orientation, int mode);

  /**
   * Starts the delete: duration in seconds, ball scale, drop time, flick x and y, depth,
   * crumple from and to fractions. In modes 1 and 2 only the duration counts. GL thread.
   */
  public static native void deleteStartAnimation(float duration, float ballScale, float dropTime,
      float flickX, float flickY, float depth, float crumpleFrom, float crumpleTo);

  /** Advances and draws one frame; events arrive during this call. GL thread. */
  public static native void deleteStep();

  /** Destroys the effect instance. GL thread, never from an event handler. */
  public static native void deleteDestroy();

  /** Hands over the paper picture and, optionally (null), a back picture. UI thread. */
  public static native void deleteSetPaperTexture(@NonNull Bitmap front, @Nullable Bitmap back);

  /** Hands over the shadow picture. UI thread. */
  public static native void deleteSetShadowTexture(@NonNull Bitmap shadow);

  private VEJNILib() {}
}
