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
  public static final int GL_DEPTH_TEST = 0x0B71;
  public static final int GL_TEXTURE_2D = 0x0DE1;
  public static final int GL_TEXTURE_BINDING_2D = 0x8069;
  public static final int GL_CURRENT_PROGRAM = 0x8B8D;

  static {
    System.loadLibrary("dv_hostjni");
  }

  public static native void glClear(int mask);

  public static native void glClearColor(float red, float green, float blue, float alpha);

  public static native void glFlush();

  public static native void glEnable(int cap);

  public static native void glUseProgram(int program);

  public static native void glBindTexture(int target, int texture);

  public static native boolean glIsProgram(int program);

  public static native boolean glIsShader(int shader);

  public static native boolean glIsBuffer(int buffer);

  public static native boolean glIsTexture(int texture);

  /**
   * Writes the value of {@code pname} to {@code params[offset]}. Host-only limit: one value
   * is written, which is all that a single-valued name such as GL_MAX_TEXTURE_SIZE has.
   */
  public static native void glGetIntegerv(int pname, int[] params, int offset);
}
