package com.mox.android.visualeffect.delete;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;

/**
 * The starts of {@link PaperDeleteRenderer} that {@link PaperDelete} uses, as one face: the
 * renderer behind it on a device; on the JVM, where no GL thread draws, the tests of the View
 * side stand in for it and send the events themselves.
 */
interface DeleteEffect {
  /** One running delete: {@link PaperDeleteRenderer.Delete}. */
  interface Handle {
    void continueCrumple(float toFraction, float velocityX, float velocityY, Gesture gesture);

    void dismiss();

    /** {@link PaperDeleteRenderer.Delete#follow}; nothing where the sheet cannot follow. */
    default void follow(float fraction, float offsetX, float offsetY) {}
  }

  void setPaper(Bitmap front);

  Handle startNormalDelete(Item item, int mode, float seconds, PaperDeleteListener listener);

  Handle startThrow(Item item, float velocityX, float velocityY, Gesture gesture, PaperDeleteListener listener);

  Handle startCrumple(Item item, float toFraction, Gesture gesture, PaperDeleteListener listener);

  /** {@link PaperDeleteRenderer#startLift}; where the sheet cannot be held, a crumple to the fraction. */
  default Handle startLift(Item item, float fraction, Gesture gesture, PaperDeleteListener listener) {
    return startCrumple(item, fraction, gesture, listener);
  }

  /** The renderer's own starts. */
  static DeleteEffect of(final PaperDeleteRenderer renderer) {
    return new DeleteEffect() {
      @Override
      public void setPaper(Bitmap front) {
        renderer.setPaper(front, null);
      }

      @Override
      public Handle startNormalDelete(Item item, int mode, float seconds, PaperDeleteListener listener) {
        return handle(renderer.startNormalDelete(item, mode, seconds, listener));
      }

      @Override
      public Handle startThrow(Item item, float velocityX, float velocityY, Gesture gesture,
          PaperDeleteListener listener) {
        return handle(renderer.startThrow(item, velocityX, velocityY, gesture, listener));
      }

      @Override
      public Handle startCrumple(Item item, float toFraction, Gesture gesture, PaperDeleteListener listener) {
        return handle(renderer.startCrumple(item, toFraction, gesture, listener));
      }

      @Override
      public Handle startLift(Item item, float fraction, Gesture gesture, PaperDeleteListener listener) {
        return handle(renderer.startLift(item, fraction, gesture, listener));
      }
    };
  }

  static Handle handle(final PaperDeleteRenderer.Delete delete) {
    return new Handle() {
      @Override
      public void continueCrumple(float toFraction, float velocityX, float velocityY, Gesture gesture) {
        delete.continueCrumple(toFraction, velocityX, velocityY, gesture);
      }

      @Override
      public void dismiss() {
        delete.dismiss();
      }

      @Override
      public void follow(float fraction, float offsetX, float offsetY) {
        delete.follow(fraction, offsetX, offsetY);
      }
    };
  }
}
