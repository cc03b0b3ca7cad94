package android.graphics;

import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * Host stand-in for the subset of Android's {@code android.graphics.Bitmap} that an app
 * uses with this library. Pixels live in a direct buffer, laid out as on a device:
 * ARGB_8888 as bytes R, G, B, A; RGB_565 and ARGB_4444 as native-endian 16-bit words;
 * ALPHA_8 as one byte. The native bitmap interface of the host reads the fields below.
 */
public final class Bitmap {
  public enum Config {
    ALPHA_8(1, 8),
    RGB_565(2, 4),
    ARGB_4444(2, 7),
    ARGB_8888(4, 1);

    final int bytesPerPixel;
    /** The ANDROID_BITMAP_FORMAT_* code that the native interface reports. */
    final int ndkFormat;

    Config(int bytesPerPixel, int ndkFormat) {
      this.bytesPerPixel = bytesPerPixel;
      this.ndkFormat = ndkFormat;
    }
  }

  private final int width;
  private final int height;
  private final int rowBytes;
  private final Config config;
  private ByteBuffer pixels;
  private boolean recycled;
  /** Pixel locks held by native code; read and written by the host bitmap interface. */
  private int lockCount;

  private Bitmap(int width, int height, int rowBytes, Config config) {
    this.width = width;
    this.height = height;
    this.rowBytes = rowBytes;
    this.config = config;
    this.pixels = ByteBuffer.allocateDirect(Math.max(1, Math.multiplyExact(rowBytes, height)))
        .order(ByteOrder.nativeOrder());
  }

  public static Bitmap createBitmap(int width, int height, Config config) {
    if (width <= 0 || height <= 0) {
      throw new IllegalArgumentException("width and height must be > 0");
    }
    if (config == null) {
      throw new NullPointerException("config");
    }
    return new Bitmap(width, height, Math.multiplyExact(width, config.bytesPerPixel), config);
  }

  /**
   * A copy of {@code src} scaled to dstWidth x dstHeight in the same config, sampled
   * bilinearly when {@code filter} is set and from the nearest pixel otherwise. As on a
   * device, a size equal to the source's returns {@code src} itself.
   */
  public static Bitmap createScaledBitmap(Bitmap src, int dstWidth, int dstHeight, boolean filter) {
    if (dstWidth <= 0 || dstHeight <= 0) {
      throw new IllegalArgumentException("width and height must be > 0");
    }
    src.checkAlive();
    if (dstWidth == src.width && dstHeight == src.height) {
      return src;
    }
    Bitmap dst = createBitmap(dstWidth, dstHeight, src.config);
    for (int y = 0; y < dstHeight; y++) {
      float sy = sourceCoordinate(y, src.height, dstHeight);
      for (int x = 0; x < dstWidth; x++) {
        float sx = sourceCoordinate(x, src.width, dstWidth);
        dst.setPixel(x, y, filter ? src.bilinear(sx, sy) : src.getPixel(Math.round(sx), Math.round(sy)));
      }
    }
    return dst;
  }

  /**
   * A new bitmap of this one's size in the given config with this one's pixels, converted
   * where the configs differ, as on a device; its rows are packed. Host bitmaps are always
   * mutable, so {@code isMutable} is not looked at.
   *
   * @throws IllegalStateException when this bitmap is recycled, as on a device
   */
  public Bitmap copy(Config config, boolean isMutable) {
    if (recycled) {
      throw new IllegalStateException("Can't copy a recycled bitmap");
    }
    Bitmap dst = createBitmap(width, height, config);
    if (config == this.config) {
      int packed = width * config.bytesPerPixel;
      for (int y = 0; y < height; y++) {
        ByteBuffer row = pixels.duplicate();
        row.position(y * rowBytes).limit(y * rowBytes + packed);
        ByteBuffer to = dst.pixels.duplicate();
        to.position(y * packed);
        to.put(row);
      }
      return dst;
    }
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        dst.setPixel(x, y, getPixel(x, y));
      }
    }
    return dst;
  }

  /** Where the centre of destination pixel i falls in the source, clamped to its pixels. */
  private static float sourceCoordinate(int i, int srcSize, int dstSize) {
    float at = (i + 0.5f) * srcSize / dstSize - 0.5f;
    return Math.max(0f, Math.min(srcSize - 1, at));
  }

  private int bilinear(float x, float y) {
    int x0 = (int) x;
    int y0 = (int) y;
    int x1 = Math.min(x0 + 1, width - 1);
    int y1 = Math.min(y0 + 1, height - 1);
    float fx = x - x0;
    float fy = y - y0;
    int top = mix(getPixel(x0, y0), getPixel(x1, y0), fx);
    int bottom = mix(getPixel(x0, y1), getPixel(x1, y1), fx);
    return mix(top, bottom, fy);
  }

  /** Each ARGB channel of a and b mixed by t (0 gives a). */
  private static int mix(int a, int b, float t) {
    int result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      int ca = (a >>> shift) & 0xff;
      int cb = (b >>> shift) & 0xff;
      result |= Math.round(ca + (cb - ca) * t) << shift;
    }
    return result;
  }

  /**
   * Host-only, for tests: a bitmap whose rows are {@code rowBytes} apart, padded beyond
   * width x bytes per pixel, as some device bitmaps are. Zero sizes are allowed here so
   * that the native side can be tested with an empty bitmap.
   */
  public static Bitmap hostCreatePaddedBitmap(int width, int height, int rowBytes, Config config) {
    if (width < 0 || height < 0 || rowBytes < Math.multiplyExact(width, config.bytesPerPixel)) {
      throw new IllegalArgumentException("bad padded bitmap geometry");
    }
    return new Bitmap(width, height, rowBytes, config);
  }

  public int getWidth() {
    return width;
  }

  public int getHeight() {
    return height;
  }

  public int getRowBytes() {
    return rowBytes;
  }

  public Config getConfig() {
    return config;
  }

  public int getByteCount() {
    return rowBytes * height;
  }

  public boolean isRecycled() {
    return recycled;
  }

  /**
   * Marks the bitmap recycled: Java and the native interface refuse it from now on. The
   * pixel buffer itself is kept until the bitmap is collected, so that native code that
   * locked the pixels before the recycle can finish reading them.
   */
  public void recycle() {
    recycled = true;
  }

  public void eraseColor(int color) {
    checkAlive();
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        setPixel(x, y, color);
      }
    }
  }

  public void copyPixelsFromBuffer(Buffer source) {
    checkAlive();
    ByteBuffer src = asBytes(source);
    if (src.remaining() < getByteCount()) {
      throw new RuntimeException("Buffer not large enough for pixels");
    }
    ByteBuffer dst = pixels.duplicate();
    dst.clear();
    ByteBuffer slice = src.slice();
    slice.limit(getByteCount());
    dst.put(slice);
    src.position(src.position() + getByteCount());
  }

  public void copyPixelsToBuffer(Buffer destination) {
    checkAlive();
    ByteBuffer dst = asBytes(destination);
    if (dst.remaining() < getByteCount()) {
      throw new RuntimeException("Buffer not large enough for pixels");
    }
    ByteBuffer src = pixels.duplicate();
    src.clear();
    src.limit(getByteCount());
    dst.put(src);
  }

  /** Colour as ARGB, as Android's {@code Color} packs it. */
  public int getPixel(int x, int y) {
    checkAlive();
    int at = offset(x, y);
    switch (config) {
      case ARGB_8888: {
        int r = pixels.get(at) & 0xff;
        int g = pixels.get(at + 1) & 0xff;
        int b = pixels.get(at + 2) & 0xff;
        int a = pixels.get(at + 3) & 0xff;
        return (a << 24) | (r << 16) | (g << 8) | b;
      }
      case RGB_565: {
        int v = pixels.getShort(at) & 0xffff;
        int r = (v >> 11) & 0x1f;
        int g = (v >> 5) & 0x3f;
        int b = v & 0x1f;
        return 0xff000000 | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
      }
      case ARGB_4444: {
        int v = pixels.getShort(at) & 0xffff;
        int r = (v >> 12) & 0xf;
        int g = (v >> 8) & 0xf;
        int b = (v >> 4) & 0xf;
        int a = v & 0xf;
        return ((a * 17) << 24) | ((r * 17) << 16) | ((g * 17) << 8) | (b * 17);
      }
      default:
        return (pixels.get(at) & 0xff) << 24;
    }
  }

  public void setPixel(int x, int y, int color) {
    checkAlive();
    int at = offset(x, y);
    int a = (color >>> 24) & 0xff;
    int r = (color >> 16) & 0xff;
    int g = (color >> 8) & 0xff;
    int b = color & 0xff;
    switch (config) {
      case ARGB_8888:
        pixels.put(at, (byte) r).put(at + 1, (byte) g).put(at + 2, (byte) b).put(at + 3, (byte) a);
        break;
      case RGB_565:
        pixels.putShort(at, (short) (((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
        break;
      case ARGB_4444:
        pixels.putShort(at, (short) (((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4)));
        break;
      default:
        pixels.put(at, (byte) a);
        break;
    }
  }

  private int offset(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
      throw new IllegalArgumentException("x and y must be inside the bitmap");
    }
    return y * rowBytes + x * config.bytesPerPixel;
  }

  private void checkAlive() {
    if (recycled) {
      throw new IllegalStateException("Can't call this method on a recycled bitmap");
    }
  }

  private static ByteBuffer asBytes(Buffer buffer) {
    if (!(buffer instanceof ByteBuffer)) {
      throw new IllegalArgumentException("only ByteBuffer is supported by the host bitmap");
    }
    return (ByteBuffer) buffer;
  }
}
