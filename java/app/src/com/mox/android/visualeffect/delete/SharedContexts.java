package com.mox.android.visualeffect.delete;

import android.opengl.GLSurfaceView;
import java.util.ArrayList;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Map;
import javax.microedition.khronos.egl.EGL10;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.egl.EGLContext;
import javax.microedition.khronos.egl.EGLDisplay;

/**
 * The EGL context factory of every renderer's view: each new OpenGL ES 2.0 context shares its
 * GL objects with the contexts of the other views that live, so that the one effect instance
 * sets its program, buffers and textures up once and every renderer draws with them. EGL keeps
 * shared objects while any context of the group lives, and deletes them with the last one; a
 * context that cannot share (another display or configuration, a lost context to share with)
 * starts a group of its own, and the instance is set up again there.
 *
 * <p>Both calls come on the view's GL thread, which then runs the renderer's
 * {@code onSurfaceCreated} with that context: the group of the context made last on a thread is
 * known there ({@link #groupOfThisThread}).
 */
final class SharedContexts implements GLSurfaceView.EGLContextFactory {
  static final SharedContexts FACTORY = new SharedContexts();

  private static final int EGL_CONTEXT_CLIENT_VERSION = 0x3098;
  private static final int[] ES2 = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL10.EGL_NONE};

  /** Contexts that share their objects; identity is all that matters. */
  static final class Group {
    final List<EGLContext> members = new ArrayList<>();
  }

  private static final ThreadLocal<Group> MADE_HERE = new ThreadLocal<>();

  // Guarded by the factory.
  private final Map<EGLContext, Group> groups = new IdentityHashMap<>();
  private Group newest; // the group new contexts join while it has a member

  private SharedContexts() {}

  /** The views' contexts share from now on; before {@code setRenderer}, as the platform requires. */
  static void useFor(GLSurfaceView view) {
    view.setEGLContextFactory(FACTORY);
  }

  /**
   * The group of the context this thread made last, which is current in
   * {@code onSurfaceCreated}; null where another factory made it, so nothing is known.
   */
  static Group groupOfThisThread() {
    return MADE_HERE.get();
  }

  @Override
  public EGLContext createContext(EGL10 egl, EGLDisplay display, EGLConfig eglConfig) {
    synchronized (this) {
      EGLContext context = EGL10.EGL_NO_CONTEXT;
      Group group = newest;
      if (group != null && !group.members.isEmpty()) {
        context = egl.eglCreateContext(display, eglConfig, group.members.get(0), ES2);
      }
      if (context == null || context == EGL10.EGL_NO_CONTEXT) {
        // The first context, or one that cannot share: a group of its own, joined from now on.
        context = egl.eglCreateContext(display, eglConfig, EGL10.EGL_NO_CONTEXT, ES2);
        if (context == null || context == EGL10.EGL_NO_CONTEXT) {
          MADE_HERE.remove();
          return context; // the view reports the failure
        }
        group = new Group();
        newest = group;
      }
      group.members.add(context);
      groups.put(context, group);
      MADE_HERE.set(group);
      return context;
    }
  }

  @Override
  public void destroyContext(EGL10 egl, EGLDisplay display, EGLContext context) {
    synchronized (this) {
      Group group = groups.remove(context);
      if (group != null) {
        group.members.remove(context);
        if (group.members.isEmpty() && group == newest) {
          newest = null;
        }
      }
      if (MADE_HERE.get() == group) {
        MADE_HERE.remove();
      }
    }
    if (!egl.eglDestroyContext(display, context)) {
      throw new RuntimeException("eglDestroyContext failed: EGL error 0x" + Integer.toHexString(egl.eglGetError()));
    }
  }
}
