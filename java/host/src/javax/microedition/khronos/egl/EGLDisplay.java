package javax.microedition.khronos.egl;

/** Host-only stand-in for an EGL display, as Android's EGL10 hands one out. */
public abstract class EGLDisplay {}
