package com.mox.android.visualeffect.delete;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;

/**
 * What {@link PaperDelete} asks of {@link PaperDeleteRenderer}, which implements it (and its
 * {@link PaperDeleteRenderer.Delete} the {@link Handle}): on the JVM, where no GL thread
 * draws, the tests of the View side stand in for the renderer and send the events themselves.
 */
interface DeleteEffect {
  /** One running delete. */
  interface Handle {
    void continueCrumple(float toFraction, float velocityX, float velocityY, Gesture gesture);

    void dismiss();

    void follow(float fraction, float offsetX, float offsetY);
  }

  void setPaper(Bitmap front, Bitmap back);

  Handle startNormalDelete(Item item, int mode, float seconds, PaperDeleteListener listener);

  Handle startThrow(Item item, float velocityX, float velocityY, Gesture gesture, PaperDeleteListener listener);

  Handle startLift(Item item, float fraction, Gesture gesture, PaperDeleteListener listener);
}
