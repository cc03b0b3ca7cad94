package com.mox.android.visualeffect.host;

import javax.microedition.khronos.egl.EGL10;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.egl.EGLContext;
import javax.microedition.khronos.egl.EGLDisplay;

/**
 * Host-only: the EGL10 that the host {@code GLSurfaceView} hands to an EGL context factory,
 * over Mesa's surfaceless EGL. Its contexts are all of the one configuration of the host
 * surfaces, OpenGL ES 2.0 whatever the attributes ask; one made with a share context shares
 * its GL objects with it, as EGL defines.
 */
public final class HostEgl implements EGL10 {
  /** The one EGL of the process. */
  public static final HostEgl EGL = new HostEgl();
  /** The one display: Mesa's surfaceless platform. */
  public static final EGLDisplay DISPLAY = new EGLDisplay() {};

  private static final ThreadLocal<int[]> ERROR = ThreadLocal.withInitial(() -> new int[] {EGL_SUCCESS});

  /** A context of this EGL: its native handle, 0 once destroyed. */
  public static final class Context extends EGLContext {
    private volatile long handle;

    private Context(long handle) {
      this.handle = handle;
    }

    /** The handle for {@link HostGlSurface#create(int, int, long)}, 0 once destroyed. */
    public long handle() {
      return handle;
    }
  }

  private HostEgl() {}

  @Override
  public EGLContext eglCreateContext(EGLDisplay display, EGLConfig config, EGLContext share_context,
      int[] attrib_list) {
    long share = 0;
    if (share_context != EGL_NO_CONTEXT) {
      share = share_context instanceof Context ? ((Context) share_context).handle() : 0;
      if (share == 0) {
        ERROR.get()[0] = EGL_BAD_CONTEXT;
        return EGL_NO_CONTEXT;
      }
    }
    try {
      return new Context(HostGlSurface.createContext(share));
    } catch (RuntimeException e) {
      ERROR.get()[0] = EGL_BAD_MATCH;
      return EGL_NO_CONTEXT;
    }
  }

  @Override
  public boolean eglDestroyContext(EGLDisplay display, EGLContext context) {
    Context c = context instanceof Context ? (Context) context : null;
    if (c == null || c.handle == 0) {
      ERROR.get()[0] = EGL_BAD_CONTEXT;
      return false;
    }
    HostGlSurface.destroyContext(c.handle);
    c.handle = 0;
    return true;
  }

  @Override
  public int eglGetError() {
    int[] error = ERROR.get();
    int last = error[0];
    error[0] = EGL_SUCCESS;
    return last;
  }
}
