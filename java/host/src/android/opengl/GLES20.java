package android.opengl;

/**
 * Host-only stand-in for the few {@code android.opengl.GLES20} calls that the app sources
 * make, with Android's names, signatures and constant values. Each call goes to Mesa's
 * OpenGL ES in the context current on the calling thread.
 */
public class GLES20 {
  public static final int GL_DEPTH_BUFFER_BIT = 0x00000100;
  public static final int GL_COLOR_BUFFER_BIT = 0x00004000;
  public static final int GL_MAX_TEXTURE_SIZE = 0x0D33;

  static {
    System.loadLibrary("dv_hostjni");
  }

  public static native void glClear(int mask);

  public static native void glClearColor(float red, float green, float blue, float alpha);

  /**
   * Writes the value of {@code pname} to {@code params[offset]}. Host-only limit: one value
   * is written, which is all that a single-valued name such as GL_MAX_TEXTURE_SIZE has.
   */
  public static native void glGetIntegerv(int pname, int[] params, int offset);
}
