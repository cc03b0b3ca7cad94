package com.mox.android.visualeffect.host;

/**
 * Host-only: an offscreen OpenGL ES 2.0 context on Mesa, standing in for the surface of
 * an Android {@code GLSurfaceView}. It is current on the thread that created it, which
 * must also be the thread that reads it back and closes it.
 */
public final class HostGlSurface implements AutoCloseable {
  static {
    System.loadLibrary("dv_hostjni");
  }

  private long handle;
  private final int width;
  private final int height;

  private HostGlSurface(long handle, int width, int height) {
    this.handle = handle;
    this.width = width;
    this.height = height;
  }

  /** Creates the context with a width x height pbuffer and makes it current here. */
  public static HostGlSurface create(int width, int height) {
    return create(width, height, 0);
  }

  /**
   * A width x height pbuffer for a context of {@link #createContext} (0: a context of its
   * own), made current here. Closing it leaves that context to {@link #destroyContext}.
   */
  public static HostGlSurface create(int width, int height, long context) {
    if (width <= 0 || height <= 0) {
      throw new IllegalArgumentException("surface size must be positive: " + width + "x" + height);
    }
    return new HostGlSurface(nativeCreate(width, height, context), width, height);
  }

  /** An EGL context, not current anywhere, sharing its GL objects with share (0: none). */
  public static long createContext(long share) {
    return nativeCreateContext(share);
  }

  /** Destroys a context of {@link #createContext}, no longer current on any thread. */
  public static void destroyContext(long context) {
    nativeDestroyContext(context);
  }

  public int width() {
    return width;
  }

  public int height() {
    return height;
  }

  /** The framebuffer as RGBA bytes (premultiplied alpha), rows from top to bottom. */
  public byte[] readPixels() {
    byte[] rgba = new byte[width * height * 4];
    readPixels(rgba);
    return rgba;
  }

  public void readPixels(byte[] rgba) {
    readPixels(rgba, false);
  }

  /**
   * The framebuffer into rgba (width x height x 4 bytes), rows from the bottom when asked,
   * as GL reads them: no pass over the pixels, for a reader that touches each anyway.
   */
  public void readPixels(byte[] rgba, boolean bottomRowFirst) {
    checkOpen();
    nativeReadPixels(handle, rgba, !bottomRowFirst);
  }

  @Override
  public void close() {
    if (handle != 0) {
      nativeDestroy(handle);
      handle = 0;
    }
  }

  private void checkOpen() {
    if (handle == 0) {
      throw new IllegalStateException("surface is closed");
    }
  }

  private static native long nativeCreate(int width, int height, long context);

  private static native long nativeCreateContext(long share);

  private static native void nativeDestroyContext(long context);

  private static native void nativeDestroy(long handle);

  private static native void nativeReadPixels(long handle, byte[] rgba, boolean topRowFirst);
}
