package javax.microedition.khronos.egl;

/**
 * Host-only stand-in for the EGL configuration that Android hands to
 * {@code GLSurfaceView.Renderer.onSurfaceCreated}. The host surface passes null; the
 * renderers here never look at it.
 */
public abstract class EGLConfig {}
