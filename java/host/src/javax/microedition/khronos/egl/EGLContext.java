package javax.microedition.khronos.egl;

/**
 * Host-only stand-in for an EGL rendering context, as an {@code EGLContextFactory} of a
 * {@code GLSurfaceView} makes one through {@link EGL10#eglCreateContext}.
 */
public abstract class EGLContext {}
