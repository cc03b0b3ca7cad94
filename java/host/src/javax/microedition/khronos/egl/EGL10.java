package javax.microedition.khronos.egl;

/**
 * Host-only stand-in for the part of Android's {@code EGL10} that an {@code EGLContextFactory}
 * uses: creating and destroying contexts, with the platform's names, signatures and values.
 * The host's own is {@code com.mox.android.visualeffect.host.HostEgl}.
 */
public interface EGL10 extends EGL {
  int EGL_SUCCESS = 0x3000;
  int EGL_BAD_CONTEXT = 0x3006;
  int EGL_BAD_MATCH = 0x3009;
  int EGL_NONE = 0x3038;
  EGLContext EGL_NO_CONTEXT = null;
  EGLDisplay EGL_NO_DISPLAY = null;

  /** A context sharing its objects with share_context (EGL_NO_CONTEXT: none), or EGL_NO_CONTEXT. */
  EGLContext eglCreateContext(EGLDisplay display, EGLConfig config, EGLContext share_context, int[] attrib_list);

  boolean eglDestroyContext(EGLDisplay display, EGLContext context);

  /** The error of this thread's last EGL call, EGL_SUCCESS if none; reading it clears it. */
  int eglGetError();
}
