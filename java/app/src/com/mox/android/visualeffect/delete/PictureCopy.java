package com.mox.android.visualeffect.delete;

import android.graphics.Bitmap;
import java.nio.ByteBuffer;

/**
 * A renderer's copy of a picture. Copied at the call, so that the app's bitmap is free at
 * once; scaled down once, on the GL thread, if it is larger than the textures can be.
 */
final class PictureCopy {
  private Bitmap bitmap; // the GL thread's, under SharedEffect.NATIVE
  private Bitmap[] faded; // made on the GL thread as a restore needs them

  private PictureCopy(Bitmap bitmap) {
    this.bitmap = bitmap;
  }

  /** A copy of the app's picture, which {@link #require} has let through. */
  static PictureCopy of(Bitmap picture) {
    Bitmap copy = picture.copy(picture.getConfig(), false);
    if (copy == null) {
      throw new IllegalArgumentException("the picture could not be copied");
    }
    return new PictureCopy(copy);
  }

  /** The pictures the library takes: ARGB_8888 or RGB_565, not recycled, not empty. */
  static void require(Bitmap picture, String name) {
    if (picture == null || picture.isRecycled()) {
      throw new IllegalArgumentException(name + " picture must be a bitmap that is not recycled");
    }
    if (picture.getWidth() <= 0 || picture.getHeight() <= 0) {
      throw new IllegalArgumentException(name + " picture must not be empty");
    }
    Bitmap.Config config = picture.getConfig();
    if (config != Bitmap.Config.ARGB_8888 && config != Bitmap.Config.RGB_565) {
      throw new IllegalArgumentException(name + " picture must be ARGB_8888 or RGB_565: " + config);
    }
  }

  /** The copy, scaled down to the largest texture the GL can take. */
  Bitmap fitted(int max) {
    int w = bitmap.getWidth();
    int h = bitmap.getHeight();
    if (max > 0 && (w > max || h > max)) {
      Bitmap scaled = w >= h
          ? Bitmap.createScaledBitmap(bitmap, max, (int) Math.max(1L, (long) h * max / w), true)
          : Bitmap.createScaledBitmap(bitmap, (int) Math.max(1L, (long) w * max / h), max, true);
      bitmap.recycle(); // our own copy: nothing else holds it
      bitmap = scaled;
    }
    return bitmap;
  }

  /**
   * The copy with level / levels of its strength: every byte of its premultiplied pixels
   * scaled, so it fades toward transparent; a shadow without alpha gets one.
   */
  Bitmap faded(int level, int levels, int max) {
    Bitmap full = fitted(max);
    if (level >= levels) {
      return full;
    }
    if (faded == null) {
      faded = new Bitmap[levels];
    }
    if (faded[level] == null) {
      Bitmap source = full.getConfig() == Bitmap.Config.ARGB_8888 ? full : full.copy(Bitmap.Config.ARGB_8888, false);
      ByteBuffer pixels = ByteBuffer.allocate(source.getByteCount());
      source.copyPixelsToBuffer(pixels);
      byte[] bytes = pixels.array();
      for (int i = 0; i < bytes.length; i++) {
        bytes[i] = (byte) ((bytes[i] & 0xff) * level / levels);
      }
      Bitmap out = Bitmap.createBitmap(source.getWidth(), source.getHeight(), Bitmap.Config.ARGB_8888);
      pixels.rewind();
      out.copyPixelsFromBuffer(pixels);
      faded[level] = out;
    }
    return faded[level];
  }
}
