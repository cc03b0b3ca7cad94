package javax.microedition.khronos.egl;

/** Host-only stand-in for the EGL marker interface of Android's {@code javax.microedition.khronos.egl}. */
public interface EGL {}
