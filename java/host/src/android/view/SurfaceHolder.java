package android.view;

/**
 * Host stand-in for Android's {@code android.view.SurfaceHolder}: the one call of the guide
 * that a {@code GLSurfaceView}'s holder takes, the pixel format of its surface.
 */
public interface SurfaceHolder {
  /** The pixel format of the surface, a {@code android.graphics.PixelFormat} constant. */
  void setFormat(int format);
}
