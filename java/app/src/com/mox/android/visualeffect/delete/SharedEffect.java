package com.mox.android.visualeffect.delete;

import android.opengl.GLES20;
import android.util.Log;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.concurrent.locks.ReentrantLock;

/**
 * The one native effect instance of the process and the renderer that holds it. The library
 * keeps a single instance whose GL objects live in the context of the renderer that last
 * initialised it, and its calls must never overlap: they are made under {@link #NATIVE}; the
 * renderers' requests and state are guarded by {@link #LOCK}, which is held only to copy them.
 * The renderers' contexts share their objects ({@link SharedContexts}), so a renderer whose
 * context shares with that one draws with the same objects, and the instance is initialised
 * again only where they are not.
 *
 * <p>Nothing here refers to a renderer that has been released: the holder is dropped by its
 * {@code release()}, and the renderer that steps a frame is known only during that step.
 */
final class SharedEffect {
  static final Object LOCK = new Object();
  /**
   * Held by a GL thread over its native calls, so that no two renderers' calls overlap; the
   * UI thread never waits for it. Taken before {@link #LOCK} when both are held.
   */
  static final ReentrantLock NATIVE = new ReentrantLock();
  static final String TAG = "PaperDeleteRenderer";

  // Guarded by LOCK.
  private static PaperDeleteRenderer holder;
  private static boolean created;
  private static int liveRenderers;
  private static InstanceSheet stepping; // the stepping renderer's, during deleteStep only
  private static volatile boolean destroyPending; // the last renderer went while a frame ran
  // Guarded by NATIVE: where the instance's GL objects live since its last deleteInitialize,
  // and its program.
  private static SharedContexts.Group objectsGroup;
  private static int program;

  /** Hands the events of a frame step to the renderer that runs it: to its side of the instance. */
  private static final DeleteView.Listener ROUTER = code -> stepping.onNativeEvent(code);

  private SharedEffect() {}

  /** Whether libDeleteView loaded for this ABI; the first call tries, and logs a failure once. */
  static boolean libraryLoaded() {
    return Library.LOADED;
  }

  private static final class Library {
    static final boolean LOADED = load();

    private static boolean load() {
      try {
        System.loadLibrary("DeleteView");
        return true;
      } catch (UnsatisfiedLinkError e) {
        Log.e(TAG, "libDeleteView is missing for this device (" + System.getProperty("os.arch")
            + "): deletes end at once, without the effect", e);
        return false;
      }
    }
  }

  /** A new renderer counts until its release. */
  static void register() {
    synchronized (LOCK) {
      liveRenderers++;
    }
  }

  /**
   * Makes the instance ready for {@code taker}, which calls on its GL thread with its context
   * current. The renderer it is taken from loses its running animation (ended with its event)
   * and sets its resting sheet up again when it draws next.
   *
   * @return the renderer it was taken from, whose events are then to be delivered, or null
   */
  static PaperDeleteRenderer take(PaperDeleteRenderer taker) {
    PaperDeleteRenderer previous = holder;
    if (previous == taker) {
      return null;
    }
    if (previous != null) {
      previous.instanceTaken();
    }
    holder = taker;
    if (!created) {
      VEJNILib.deleteNewLib();
      created = true;
    }
    return previous;
  }

  /** Right after deleteInitialize, with its context current: the objects live in its group now. */
  static void initializedIn(SharedContexts.Group group) {
    int[] value = new int[1];
    GLES20.glGetIntegerv(GLES20.GL_CURRENT_PROGRAM, value, 0); // deleteInitialize leaves it in use
    program = value[0];
    objectsGroup = group;
  }

  /**
   * Whether the instance's GL objects can be used as they are in the current context, whose
   * share group is {@code group}: then what deleteInitialize and the first deleteInitView set
   * in their context and never again (the program in use, the depth test, the clear colour)
   * is set in this one, and no second set of objects is made. The program must still be
   * there: after a lost context the group's objects are gone.
   */
  static boolean adoptIn(SharedContexts.Group group) {
    if (group == null || group != objectsGroup || program == 0 || !GLES20.glIsProgram(program)) {
      return false;
    }
    GLES20.glUseProgram(program);
    GLES20.glEnable(GLES20.GL_DEPTH_TEST);
    GLES20.glClearColor(0f, 0f, 0f, 0f);
    return true;
  }

  static boolean holds(PaperDeleteRenderer renderer) {
    return holder == renderer;
  }

  /** One frame step of the holder; its events reach its side of the instance through {@link #ROUTER}. */
  static void step(InstanceSheet instance) {
    stepping = instance;
    DeleteView.setListener(ROUTER);
    try {
      VEJNILib.deleteStep();
    } finally {
      DeleteView.setListener(null);
      stepping = null;
    }
  }

  /** The renderer is gone: the instance is destroyed with the last one. */
  static void unregister(PaperDeleteRenderer renderer) {
    if (holder == renderer) {
      holder = null;
    }
    liveRenderers--;
    if (liveRenderers == 0 && created) {
      // A GL thread in its frame destroys it when the frame is done: the caller never waits.
      destroyPending = true;
      destroyIfPending();
    }
  }

  /** Destroys the instance if the last renderer has gone, unless a GL thread holds it now. */
  static void destroyIfPending() {
    if (!destroyPending || !NATIVE.tryLock()) {
      return; // the holder calls again once its frame is done
    }
    try {
      synchronized (LOCK) {
        destroyPending = false;
        if (liveRenderers == 0 && created) {
          VEJNILib.deleteDestroy();
          created = false;
          objectsGroup = null; // a new instance knows no objects
          program = 0;
        }
      }
    } finally {
      NATIVE.unlock();
    }
  }
}
