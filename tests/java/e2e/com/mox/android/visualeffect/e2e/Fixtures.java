package com.mox.android.visualeffect.e2e;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.host.FrameDriver;
import com.mox.android.visualeffect.host.HostLog;
import java.lang.reflect.Field;
import java.util.List;

/** Small helpers shared by the end-to-end tests. */
final class Fixtures {
  static final int VIEW_W = 64;
  static final int VIEW_H = 96;

  private Fixtures() {}

  /** A driver whose instance is created, initialised and sized, as a renderer does. */
  static FrameDriver readyDriver() {
    FrameDriver driver = new FrameDriver(VIEW_W, VIEW_H);
    driver.surfaceCreated();
    driver.surfaceChanged();
    return driver;
  }

  static Bitmap solid(int width, int height, Bitmap.Config config, int argb) {
    Bitmap bitmap = Bitmap.createBitmap(width, height, config);
    bitmap.eraseColor(argb);
    return bitmap;
  }

  /** Pixel locks held on the bitmap by native code (the host bitmap's private count). */
  static int lockCount(Bitmap bitmap) {
    try {
      Field field = Bitmap.class.getDeclaredField("lockCount");
      field.setAccessible(true);
      return field.getInt(bitmap);
    } catch (ReflectiveOperationException e) {
      throw new AssertionError(e);
    }
  }

  static List<String> texts(List<HostLog.Line> lines) {
    return lines.stream().map(HostLog.Line::text).toList();
  }

  static List<String> errors(List<HostLog.Line> lines) {
    return lines.stream().filter(l -> l.priority() == HostLog.ERROR).map(HostLog.Line::text).toList();
  }

  /** RGBA of the pixel at (x, y) of a read-back frame, y from the top. */
  static int[] rgba(byte[] frame, int x, int y) {
    int at = (y * VIEW_W + x) * 4;
    return new int[] {frame[at] & 0xff, frame[at + 1] & 0xff, frame[at + 2] & 0xff, frame[at + 3] & 0xff};
  }

  static int maxAlpha(byte[] frame) {
    int max = 0;
    for (int i = 3; i < frame.length; i += 4) {
      max = Math.max(max, frame[i] & 0xff);
    }
    return max;
  }

  static boolean isClear(byte[] frame) {
    for (byte b : frame) {
      if (b != 0) {
        return false;
      }
    }
    return true;
  }
}
