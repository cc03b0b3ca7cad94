package com.mox.android.visualeffect.delete;

import android.app.ActivityManager;
import android.content.Context;
import android.content.pm.ConfigurationInfo;
import android.graphics.Bitmap;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import android.util.Log;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.ArrayDeque;
import java.util.concurrent.Executor;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * A {@link GLSurfaceView.Renderer} that runs the paper delete effect: it makes the native
 * calls of {@link VEJNILib} at the moments they belong to, drives the view's render mode, and
 * hands each delete's events to its {@link PaperDeleteListener} on the app's UI thread.
 *
 * <p>Threads. The public methods other than the three renderer callbacks may be called from
 * any thread, normally the UI thread: they check their arguments at once (and throw
 * {@link IllegalArgumentException} there) and take effect at once; the native calls follow
 * on the GL thread at its next frame. Renderers share one lock, held briefly by these calls
 * and for one frame step on the GL thread.
 *
 * <p>Render mode. The renderer owns it: continuous from the start of an animation to the
 * event that ends it, then when-dirty with one more frame requested, so that the surface
 * never keeps a sheet that is gone. The app sets no render mode and requests no frames.
 *
 * <p>Deletes. Each start returns the {@link Delete} it began, and may take a listener of its
 * own; its events go to that listener, or, without one, to the renderer's
 * ({@link #setListener}), never to another delete's. Every delete ends once, with
 * {@code onDeleted} or {@code onRestoredOrThrown}. One sheet is shown at a time: a start ends
 * the delete before it at once with its own event, and so do {@link #release()} and
 * {@link #dismiss()} (see {@link Delete}).
 *
 * <p>Listener faults. The listener runs on the executor given to the constructor, and an
 * exception it throws reaches that executor's thread (on the UI thread, the app's own
 * uncaught-exception handling). With an executor that runs tasks at once ({@code Runnable::run})
 * the listener runs on the thread where the event happened: the GL thread, inside
 * {@code onDrawFrame} after the frame step, or the thread whose call ended the delete. Its
 * exception is then logged (tag "PaperDeleteRenderer") and goes no further: it never leaves
 * {@code onDrawFrame}, where it would end the GL thread.
 *
 * <p>Pictures. {@link #setPaper} and {@link #setShadow} copy the bitmap at the call (one copy
 * of the same size and config per picture, made on the calling thread), so the app may
 * recycle it or draw into it again at once. The renderer keeps the copies to hand them over
 * again after a lost context, and drops them on {@link #release()}. A picture wider or
 * taller than the device's {@code GL_MAX_TEXTURE_SIZE} is scaled down to fit, keeping its
 * aspect ratio, on the GL thread at its first hand-over; the scaled copy then replaces the
 * full one.
 *
 * <p>Lost context. A new {@code onSurfaceCreated} means a new GL context: the renderer builds
 * the GL resources again, hands its pictures over again and sets its sheet up again at the
 * crumple fraction it rested at. A delete that was running starts again from its beginning,
 * so it still ends with its event; event 1 is not reported a second time.
 *
 * <p>Several renderers. The process has one effect instance. The renderer that has a sheet
 * to draw takes it at its next frame, and sets it up in its own context; the renderer it
 * takes it from loses its running animation, ended at once with its event, and keeps a sheet
 * at rest, which it sets up again when it draws next. The instance is destroyed when the last
 * renderer is released.
 */
public final class PaperDeleteRenderer implements GLSurfaceView.Renderer {
  /** The mode of the gesture deletes: any mode other than 1 and 2. */
  private static final int GESTURE_MODE = 0;
  private static final Object LOCK = SharedEffect.LOCK;

  private final GLSurfaceView view;
  private final Executor listenerExecutor;
  private volatile PaperDeleteListener listener;
  private volatile boolean released;

  // Guarded by LOCK.
  private Picture front;
  private Picture back;
  private Picture shadow;
  private Delete current; // the delete whose sheet is on screen, or null
  private int appliedMode = -1; // the render mode last set on the view, -1 before any
  private final ArrayDeque<Delivery> outbox = new ArrayDeque<>();
  private boolean delivering;
  // Guarded by LOCK, the GL thread's: what the instance holds of this renderer.
  private boolean initialized; // deleteInitialize ran in this renderer's context since it took the instance
  private int sentWidth;
  private int sentHeight;
  private Delete setUp; // the delete set up in the instance
  private Picture handedFront;
  private Picture handedBack;
  private Picture handedShadow;
  private int viewWidth;
  private int viewHeight;
  private int maxTextureSize;

  /**
   * Call {@code view.setRenderer} with the new renderer before any other of its methods: a
   * view has no GL thread before that. Call {@link #release()} when the screen goes.
   *
   * @param view the view whose renderer this becomes
   * @param listenerExecutor where the listeners run, normally the UI thread's
   *     ({@code activity::runOnUiThread}, {@code handler::post} or
   *     {@code ContextCompat.getMainExecutor(context)})
   */
  public PaperDeleteRenderer(GLSurfaceView view, Executor listenerExecutor) {
    if (view == null || listenerExecutor == null) {
      throw new IllegalArgumentException("view and listenerExecutor must not be null");
    }
    this.view = view;
    this.listenerExecutor = listenerExecutor;
    SharedEffect.register();
  }

  /**
   * Whether the effect can run here: libDeleteView loaded for this device's ABI and the
   * device offers OpenGL ES 2.0. A library that fails to load is reported once, in the log
   * under the tag "PaperDeleteRenderer". Where it is false, a renderer draws nothing and
   * ends every delete at once with its event: use the platform's own animations instead.
   */
  public static boolean isSupported(Context context) {
    if (context == null) {
      throw new IllegalArgumentException("context must not be null");
    }
    if (!SharedEffect.libraryLoaded()) {
      return false;
    }
    Object service = context.getSystemService(Context.ACTIVITY_SERVICE);
    ConfigurationInfo info =
        service instanceof ActivityManager ? ((ActivityManager) service).getDeviceConfigurationInfo() : null;
    return info != null && info.reqGlEsVersion >= 0x20000;
  }

  /** Where the item lies in the view and which part of the paper picture shows it. */
  public static final class Item {
    final float left;
    final float top;
    final float width;
    final float height;
    final float contentLeft;
    final float contentTop;
    final float contentWidth;
    final float contentHeight;
    final int orientation;

    /**
     * @param left left edge of the item, fraction of the view's width
     * @param top top edge of the item, fraction of the view's height, measured downward
     * @param width width of the item, fraction of the view's width, above 0
     * @param height height of the item, fraction of the view's height, above 0
     * @param contentLeft left edge of the item's picture inside the paper bitmap, fraction of its width
     * @param contentTop top edge of the picture inside the bitmap, fraction of its height, downward
     * @param contentWidth width of the picture, fraction of the bitmap's width
     * @param contentHeight height of the picture, fraction of the bitmap's height
     * @param orientation turn of the picture on a gesture sheet: 0, 90, 180 or 270 degrees
     *     (the normal deletes never turn it)
     */
    public Item(float left, float top, float width, float height, float contentLeft, float contentTop,
        float contentWidth, float contentHeight, int orientation) {
      requireFinite(left, top, width, height, contentLeft, contentTop, contentWidth, contentHeight);
      if (!(width > 0f && height > 0f)) {
        throw new IllegalArgumentException("item width and height must be above 0");
      }
      if (orientation != 0 && orientation != 90 && orientation != 180 && orientation != 270) {
        throw new IllegalArgumentException("orientation must be 0, 90, 180 or 270: " + orientation);
      }
      this.left = left;
      this.top = top;
      this.width = width;
      this.height = height;
      this.contentLeft = contentLeft;
      this.contentTop = contentTop;
      this.contentWidth = contentWidth;
      this.contentHeight = contentHeight;
      this.orientation = orientation;
    }

    /** An item whose picture is the whole paper bitmap, unturned; fractions of the view. */
    public Item(float left, float top, float width, float height) {
      this(left, top, width, height, 0f, 0f, 1f, 1f, 0);
    }

    /** The item at a rectangle given in pixels of a viewWidth x viewHeight view. */
    public static Item ofPixels(int left, int top, int width, int height, int viewWidth, int viewHeight) {
      if (viewWidth <= 0 || viewHeight <= 0) {
        throw new IllegalArgumentException("view size must be positive");
      }
      return new Item((float) left / viewWidth, (float) top / viewHeight, (float) width / viewWidth,
          (float) height / viewHeight);
    }
  }

  /** How a gesture crumples and throws the sheet. */
  public static final class Gesture {
    /** The library's own values: a one-second crumple, ball scale 1, a one-second drop, no depth. */
    public static final Gesture DEFAULT = new Gesture(1f, 1f, 1f, 0f);

    final float crumpleSeconds;
    final float ballScale;
    final float dropSeconds;
    final float depth;

    /**
     * @param crumpleSeconds time a crumple takes from the flat sheet to the ball (a part of
     *     it takes that part of the time), at least 0
     * @param ballScale size of the finished ball relative to the library's ball, above 0
     * @param dropSeconds time scale of a fall without flick: the ball falls 4 · (t / dropSeconds)²
     *     view half-heights after t seconds, above 0
     * @param depth how much a flicked ball also flies toward the viewer, 0 (none) to 5
     */
    public Gesture(float crumpleSeconds, float ballScale, float dropSeconds, float depth) {
      requireFinite(crumpleSeconds, ballScale, dropSeconds, depth);
      if (!(crumpleSeconds >= 0f && crumpleSeconds < 4294967f)) {
        throw new IllegalArgumentException("crumpleSeconds must be 0 to 4294967: " + crumpleSeconds);
      }
      if (!(ballScale > 0f && dropSeconds > 0f)) {
        throw new IllegalArgumentException("ballScale and dropSeconds must be above 0");
      }
      if (!(depth >= 0f && depth <= 5f)) {
        throw new IllegalArgumentException("depth must be 0 to 5: " + depth);
      }
      this.crumpleSeconds = crumpleSeconds;
      this.ballScale = ballScale;
      this.dropSeconds = dropSeconds;
      this.depth = depth;
    }
  }

  /**
   * The listener of the deletes started without one of their own; null for none. It is read
   * when each event is delivered.
   */
  public void setListener(PaperDeleteListener listener) {
    this.listener = listener;
  }

  /**
   * The item's picture and, optionally (null), a picture for the back of the paper, which is
   * uploaded but never drawn: back faces take the colour of the front picture's top-left
   * pixel. ARGB_8888 or RGB_565, not recycled. Each is copied here, before the call returns;
   * a delete shows the paper set last before it started.
   */
  public void setPaper(Bitmap front, Bitmap back) {
    if (released) {
      return;
    }
    requirePicture(front, "front");
    if (back != null) {
      requirePicture(back, "back");
    }
    Picture frontCopy = Picture.of(front);
    Picture backCopy = back == null ? null : Picture.of(back);
    synchronized (LOCK) {
      if (!released) {
        this.front = frontCopy;
        this.back = backCopy;
      }
    }
  }

  /** The shadow's picture, ARGB_8888 or RGB_565, not recycled; copied here. */
  public void setShadow(Bitmap shadow) {
    if (released) {
      return;
    }
    requirePicture(shadow, "shadow");
    Picture copy = Picture.of(shadow);
    synchronized (LOCK) {
      if (!released) {
        this.shadow = copy;
        if (current != null) {
          view.requestRender(); // a resting sheet shows its new shadow
        }
      }
    }
  }

  /** As {@link #startNormalDelete(Item, int, float, PaperDeleteListener)} with the renderer's listener. */
  public Delete startNormalDelete(Item item, int mode, float durationSeconds) {
    return startNormalDelete(item, mode, durationSeconds, null);
  }

  /**
   * Sets the item up and starts a normal delete: mode 1 slides the sheet right and down,
   * turns it and fades it out; mode 2 does the same without the fade. Event 2 at the end.
   *
   * @param listener hears this delete's events; null for the renderer's listener
   */
  public Delete startNormalDelete(Item item, int mode, float durationSeconds, PaperDeleteListener listener) {
    if (released) {
      return new Delete(listener);
    }
    requireItem(item);
    if (mode != 1 && mode != 2) {
      throw new IllegalArgumentException("a normal delete is mode 1 or 2: " + mode);
    }
    if (!(durationSeconds >= 0f && durationSeconds < Float.POSITIVE_INFINITY)) {
      throw new IllegalArgumentException("durationSeconds must be finite and at least 0");
    }
    return begin(new Delete(item, mode, false, listener),
        new Start(durationSeconds, 0f, 0f, 0f, 0f, 0f, 0f, 0f));
  }

  /** As {@link #startThrow(Item, float, float, Gesture, PaperDeleteListener)} with the renderer's listener. */
  public Delete startThrow(Item item, float velocityX, float velocityY, Gesture gesture) {
    return startThrow(item, velocityX, velocityY, gesture, null);
  }

  /**
   * Sets the item up, crumples it into a ball and throws the ball along a flick, given in
   * pixels of the view per second with y downward, as a {@code VelocityTracker} reports it.
   * A flick below 5% of the view's width (x) and of its height (y) per second is a drop: the
   * ball falls straight down. Event 2 when the ball has left the view.
   *
   * @param listener hears this delete's events; null for the renderer's listener
   */
  public Delete startThrow(Item item, float velocityX, float velocityY, Gesture gesture,
      PaperDeleteListener listener) {
    if (released) {
      return new Delete(listener);
    }
    requireItem(item);
    requireFlick(velocityX, velocityY, gesture);
    return begin(new Delete(item, GESTURE_MODE, true, listener),
        gestureStart(gesture, velocityX, velocityY, 0f, 1f));
  }

  /** As {@link #startCrumple(Item, float, Gesture, PaperDeleteListener)} with the renderer's listener. */
  public Delete startCrumple(Item item, float toFraction, Gesture gesture) {
    return startCrumple(item, toFraction, gesture, null);
  }

  /**
   * Sets the item up and crumples it from the flat sheet to {@code toFraction} (above 0, up to
   * 1): below 1 it stops there with event 3 and waits for {@link Delete#continueCrumple}; at 1
   * the ball drops out of the view, event 2.
   *
   * @param listener hears this delete's events; null for the renderer's listener
   */
  public Delete startCrumple(Item item, float toFraction, Gesture gesture, PaperDeleteListener listener) {
    if (released) {
      return new Delete(listener);
    }
    requireItem(item);
    requireFlick(0f, 0f, gesture);
    if (!(toFraction > 0f && toFraction <= 1f)) {
      throw new IllegalArgumentException("toFraction must be above 0 and at most 1: " + toFraction);
    }
    return begin(new Delete(item, GESTURE_MODE, true, listener), gestureStart(gesture, 0f, 0f, 0f, toFraction));
  }

  /** {@link Delete#continueCrumple} of the delete on screen, if there is one. */
  public void continueCrumple(float toFraction, float velocityX, float velocityY, Gesture gesture) {
    if (released) {
      return;
    }
    checkContinue(toFraction, velocityX, velocityY, gesture);
    synchronized (LOCK) {
      if (current != null) {
        current.continueLocked(toFraction, velocityX, velocityY, gesture);
      }
    }
  }

  /** {@link Delete#dismiss} of the delete on screen, if there is one. */
  public void dismiss() {
    if (released) {
      return;
    }
    synchronized (LOCK) {
      if (current != null) {
        current.dismissLocked();
      }
    }
    deliver();
  }

  /**
   * Ends the renderer, at once, from any thread (in {@code onDestroy}): a delete still on its
   * way ends with its event, which is the last thing the listeners hear; the surface is
   * cleared by one more frame; the pictures are dropped; the effect instance is destroyed if
   * no other renderer lives. Every later call is ignored, and the callbacks only clear the
   * surface. Not from inside a {@code VEJNILib.deleteStep} (the renderer's own listeners
   * never run there).
   */
  public void release() {
    synchronized (LOCK) {
      if (released) {
        return;
      }
      released = true;
      if (current != null) {
        current.endLocked(true);
        current = null;
      }
      front = null;
      back = null;
      shadow = null;
      handedFront = null;
      handedBack = null;
      handedShadow = null;
      setUp = null;
      SharedEffect.unregister(this);
      if (appliedMode != -1) { // else the view may have no renderer yet, and nothing to clear
        applyRenderModeLocked(true);
      }
    }
    deliver();
  }

  @Override
  public void onSurfaceCreated(GL10 gl, EGLConfig config) {
    synchronized (LOCK) {
      // A new context: whatever this renderer set up in the instance went with the old one.
      initialized = false;
      setUp = null;
      if (maxTextureSize <= 0) {
        int[] value = new int[1];
        GLES20.glGetIntegerv(GLES20.GL_MAX_TEXTURE_SIZE, value, 0);
        maxTextureSize = value[0];
      }
      applyRenderModeLocked(false);
    }
  }

  @Override
  public void onSurfaceChanged(GL10 gl, int width, int height) {
    synchronized (LOCK) {
      viewWidth = width;
      viewHeight = height;
    }
  }

  @Override
  public void onDrawFrame(GL10 gl) {
    PaperDeleteRenderer previous = null;
    synchronized (LOCK) {
      if (released || current == null || viewWidth <= 0 || !SharedEffect.libraryLoaded()) {
        // The library draws nothing, not even a clear, before a sheet is set up.
        GLES20.glClearColor(0f, 0f, 0f, 0f);
        GLES20.glClear(GLES20.GL_COLOR_BUFFER_BIT | GLES20.GL_DEPTH_BUFFER_BIT);
      } else {
        previous = SharedEffect.take(this);
        prepareInstance();
        SharedEffect.step(this);
      }
    }
    if (previous != null) {
      previous.deliver();
    }
    deliver();
  }

  /** Brings the instance to this renderer's state: its context, size, pictures and sheet. */
  private void prepareInstance() {
    if (!initialized) {
      VEJNILib.deleteInitialize(); // forgets the textures and the model
      initialized = true;
      sentWidth = 0;
      sentHeight = 0;
      handedFront = null;
      handedBack = null;
      handedShadow = null;
      setUp = null;
    }
    if (sentWidth != viewWidth || sentHeight != viewHeight) {
      VEJNILib.deleteInitView(viewWidth, viewHeight, 0f, 0f, 0f);
      // A new size moves the item: the sheet is set up again at its own fractions.
      setUp = null;
      sentWidth = viewWidth;
      sentHeight = viewHeight;
    }
    if (shadow != null && shadow != handedShadow) {
      VEJNILib.deleteSetShadowTexture(shadow.fitted(maxTextureSize));
      handedShadow = shadow;
    }
    Delete d = current;
    if (d.front != null && (d.front != handedFront || d.back != handedBack)) {
      VEJNILib.deleteSetPaperTexture(d.front.fitted(maxTextureSize),
          d.back == null ? null : d.back.fitted(maxTextureSize));
      handedFront = d.front;
      handedBack = d.back;
    }
    if (setUp != d) {
      Item i = d.item;
      VEJNILib.deleteInitModel(i.left, i.top, i.width, i.height, d.restFraction, i.contentLeft, i.contentTop,
          i.contentWidth, i.contentHeight, d.gesture, i.orientation, d.mode);
      setUp = d;
      d.startPending = d.running != null;
    }
    if (d.startPending) {
      Start s = d.running;
      // Flicks go to the library in view sizes per second, y upward.
      VEJNILib.deleteStartAnimation(s.seconds, s.ballScale, s.dropSeconds, s.velocityX / viewWidth,
          -s.velocityY / viewHeight, s.depth, s.from, s.to);
      d.startPending = false;
    }
  }

  /** Another renderer takes the instance: what it set up there is gone. */
  void instanceTaken() {
    initialized = false;
    setUp = null;
    if (current != null && current.running != null) {
      current.endLocked(false);
      current = null;
      applyRenderModeLocked(true);
    }
  }

  /** GL thread, inside the frame step: an event of the delete set up in the instance. */
  void onNativeEvent(int code) {
    Delete d = setUp;
    if (d == null || d.ended) {
      return; // event 1 after the end, in the same step
    }
    switch (code) {
      case DeleteView.EVENT_FIFTH_FRAME:
        if (!d.shown) {
          d.shown = true; // not again for the same sheet set up again after a lost context
          d.post(code, false);
        }
        break;
      case DeleteView.EVENT_CRUMPLE_STOPPED:
        if (d.running != null) {
          d.restFraction = d.running.to;
        }
        d.running = null;
        d.post(code, false);
        applyRenderModeLocked(true);
        break;
      case DeleteView.EVENT_RESTORED_OR_THROWN:
        if (d.running != null && d.running.to == 0f) {
          // Back to the flat sheet, which stays over the item until it is dismissed.
          d.restFraction = 0f;
          d.finishLocked(code, false, true);
        } else {
          d.finishLocked(code, false, false);
        }
        break;
      default: // EVENT_DELETED
        d.finishLocked(code, false, false);
        break;
    }
  }

  private Delete begin(Delete d, Start start) {
    synchronized (LOCK) {
      if (released) {
        d.ended = true;
        return d;
      }
      if (current != null) {
        current.endLocked(false);
      }
      d.front = front;
      d.back = back;
      d.running = start;
      current = d;
      if (!SharedEffect.libraryLoaded()) {
        d.endLocked(false); // nothing can be shown
      } else {
        applyRenderModeLocked(false);
      }
    }
    deliver();
    return d;
  }

  /**
   * Continuous rendering while an animation runs, when-dirty otherwise; lastFrame asks for
   * one more frame, after an ending, so that the surface shows what is left. The view's own
   * mode is what counts: an app may have set one itself since.
   */
  private void applyRenderModeLocked(boolean lastFrame) {
    boolean running = !released && current != null && current.running != null;
    int mode = running ? GLSurfaceView.RENDERMODE_CONTINUOUSLY : GLSurfaceView.RENDERMODE_WHEN_DIRTY;
    if (appliedMode == -1 || view.getRenderMode() != mode) {
      view.setRenderMode(mode);
      appliedMode = mode;
    }
    if (lastFrame && !running) {
      view.requestRender();
    }
  }

  /**
   * Runs the posted events on the listener executor, in the order they were posted, one
   * thread at a time. A listener's exception that comes back here (a direct executor) is
   * logged and goes no further.
   */
  private void deliver() {
    synchronized (LOCK) {
      if (delivering) {
        return; // the thread that delivers takes these too, in order
      }
      delivering = true;
    }
    boolean done = false;
    try {
      while (true) {
        Delivery next;
        synchronized (LOCK) {
          next = outbox.poll();
          if (next == null) {
            delivering = false;
            done = true;
            return;
          }
        }
        try {
          listenerExecutor.execute(next);
        } catch (RuntimeException e) {
          Log.e(SharedEffect.TAG, "the listener failed on event " + next.code, e);
        }
      }
    } finally {
      if (!done) {
        synchronized (LOCK) {
          delivering = false;
        }
      }
    }
  }

  private Start gestureStart(Gesture g, float velocityX, float velocityY, float from, float to) {
    return new Start(g.crumpleSeconds, g.ballScale, g.dropSeconds, velocityX, velocityY, g.depth, from, to);
  }

  private static void checkContinue(float toFraction, float velocityX, float velocityY, Gesture gesture) {
    requireFlick(velocityX, velocityY, gesture);
    if (!(toFraction >= 0f && toFraction <= 1f)) {
      throw new IllegalArgumentException("toFraction must be 0 to 1: " + toFraction);
    }
  }

  /**
   * One delete: its sheet, its animation and its events. Every delete ends once: with
   * {@code onDeleted} (event 2) or {@code onRestoredOrThrown} (event 4); event 4 means
   * "thrown" when the delete's last crumple went to 1 and "restored" (show the item again)
   * otherwise. {@code onSheetShown} comes at most once, before the end.
   *
   * <p>A delete ended early (by the next start, by {@link #dismiss()}, by
   * {@link PaperDeleteRenderer#release()}, or by another renderer that takes the effect
   * instance while it animates) ends at once with its own event, and its sheet goes: a
   * normal delete, a throw or a crumple to 1 with event 2 (event 4 when thrown from a sheet
   * resting part-crumpled), so the app removes the item; a crumple part-way or back to 0, or
   * a sheet resting part-crumpled, with event 4 as restored, so the app shows the item again.
   */
  public final class Delete {
    final Item item;
    final int mode;
    final boolean gesture;
    private final PaperDeleteListener ownListener;
    // Guarded by LOCK.
    Picture front;
    Picture back;
    Start running; // the animation in progress, or null at rest
    float restFraction; // where the sheet rests, or where the running crumple started
    boolean startPending; // the running animation is still to be started in the instance
    boolean shown;
    volatile boolean ended;

    Delete(Item item, int mode, boolean gesture, PaperDeleteListener listener) {
      this.item = item;
      this.mode = mode;
      this.gesture = gesture;
      this.ownListener = listener;
    }

    /** A delete that never began (the renderer was released): ended, and heard by no one. */
    Delete(PaperDeleteListener listener) {
      this(null, GESTURE_MODE, false, listener);
      ended = true;
    }

    /** Whether its ending event has been posted; any thread. */
    public boolean isEnded() {
      return ended;
    }

    /**
     * Crumples the resting sheet on from where it stopped to {@code toFraction} (0 to 1): back
     * to 0 smooths it flat (event 4, restored); to 1 makes the ball and throws it along the
     * flick, in view pixels per second with y downward, or drops it without one (event 4,
     * thrown); in between it stops again (event 3). Ignored, as by the library, unless this
     * delete's sheet is on screen, resting after event 3 at another fraction. Pass no flick
     * to a crumple that stops part-way: the flick picks the crumple's shape.
     */
    public void continueCrumple(float toFraction, float velocityX, float velocityY, Gesture gesture) {
      if (released) {
        return;
      }
      checkContinue(toFraction, velocityX, velocityY, gesture);
      synchronized (LOCK) {
        continueLocked(toFraction, velocityX, velocityY, gesture);
      }
    }

    /**
     * Takes this delete's sheet off the surface, if it is still the one shown: after a crumple
     * back to the flat sheet, when the app shows its item again. A delete still on its way
     * ends at once with its event (see {@link Delete}).
     */
    public void dismiss() {
      if (released) {
        return;
      }
      synchronized (LOCK) {
        dismissLocked();
      }
      deliver();
    }

    void continueLocked(float toFraction, float velocityX, float velocityY, Gesture g) {
      if (current != this || ended || !gesture || running != null || toFraction == restFraction) {
        return;
      }
      running = gestureStart(g, velocityX, velocityY, restFraction, toFraction);
      startPending = true;
      applyRenderModeLocked(false);
    }

    void dismissLocked() {
      if (current == this) {
        endLocked(false);
        current = null;
        applyRenderModeLocked(true);
      }
    }

    /** Ends it early with its own event, if it has not ended; its sheet goes. */
    void endLocked(boolean byRelease) {
      if (!ended) {
        boolean toBall = running != null && (!gesture || running.to >= 1f);
        int code = toBall && (!gesture || running.from == 0f) ? DeleteView.EVENT_DELETED
            : DeleteView.EVENT_RESTORED_OR_THROWN;
        finishLocked(code, byRelease, false);
      }
      front = null;
      back = null;
    }

    /** Its end, with event code; keepSheet leaves the flat sheet on screen until a dismiss. */
    void finishLocked(int code, boolean byRelease, boolean keepSheet) {
      ended = true;
      running = null;
      post(code, byRelease);
      if (!keepSheet && current == this) {
        current = null;
        front = null;
        back = null;
      }
      applyRenderModeLocked(true);
    }

    void post(int code, boolean byRelease) {
      outbox.add(new Delivery(this, code, byRelease));
    }

    PaperDeleteListener listener() {
      return ownListener != null ? ownListener : listener;
    }
  }

  /**
   * One event on its way to the listener. After {@link #release()} only the ending of the
   * delete that the release ended is heard: the check is made here, as the event is run.
   */
  private final class Delivery implements Runnable {
    final Delete delete;
    final int code;
    final boolean byRelease;

    Delivery(Delete delete, int code, boolean byRelease) {
      this.delete = delete;
      this.code = code;
      this.byRelease = byRelease;
    }

    @Override
    public void run() {
      if (released && !byRelease) {
        return;
      }
      PaperDeleteListener l = delete.listener();
      if (l == null) {
        return;
      }
      try {
        switch (code) {
          case DeleteView.EVENT_FIFTH_FRAME:
            l.onSheetShown();
            break;
          case DeleteView.EVENT_DELETED:
            l.onDeleted();
            break;
          case DeleteView.EVENT_CRUMPLE_STOPPED:
            l.onCrumpleStopped();
            break;
          default:
            l.onRestoredOrThrown();
            break;
        }
      } finally {
        reassertRenderMode();
      }
    }
  }

  /** After the app's listener, which may have set a render mode of its own (as older guides did). */
  private void reassertRenderMode() {
    synchronized (LOCK) {
      if (!released && appliedMode != -1) {
        applyRenderModeLocked(false);
      }
    }
  }

  /**
   * The renderer's copy of a picture. Copied at the call, so that the app's bitmap is free at
   * once; scaled down once, on the GL thread, if it is larger than the textures can be.
   */
  private static final class Picture {
    private Bitmap bitmap; // guarded by LOCK

    private Picture(Bitmap bitmap) {
      this.bitmap = bitmap;
    }

    static Picture of(Bitmap picture) {
      Bitmap copy = picture.copy(picture.getConfig(), false);
      if (copy == null) {
        throw new IllegalArgumentException("the picture could not be copied");
      }
      return new Picture(copy);
    }

    /** The copy, scaled down to the largest texture the GL can take. */
    Bitmap fitted(int max) {
      int w = bitmap.getWidth();
      int h = bitmap.getHeight();
      if (max > 0 && (w > max || h > max)) {
        Bitmap scaled = w >= h
            ? Bitmap.createScaledBitmap(bitmap, max, (int) Math.max(1L, (long) h * max / w), true)
            : Bitmap.createScaledBitmap(bitmap, (int) Math.max(1L, (long) w * max / h), max, true);
        bitmap.recycle(); // our own copy: nothing else holds it
        bitmap = scaled;
      }
      return bitmap;
    }
  }

  private static void requireItem(Item item) {
    if (item == null) {
      throw new IllegalArgumentException("item must not be null");
    }
  }

  private static void requireFlick(float velocityX, float velocityY, Gesture gesture) {
    requireFinite(velocityX, velocityY);
    if (gesture == null) {
      throw new IllegalArgumentException("gesture must not be null");
    }
  }

  private static void requirePicture(Bitmap picture, String name) {
    if (picture == null || picture.isRecycled()) {
      throw new IllegalArgumentException(name + " picture must be a bitmap that is not recycled");
    }
    if (picture.getWidth() <= 0 || picture.getHeight() <= 0) {
      throw new IllegalArgumentException(name + " picture must not be empty");
    }
    Bitmap.Config config = picture.getConfig();
    if (config != Bitmap.Config.ARGB_8888 && config != Bitmap.Config.RGB_565) {
      throw new IllegalArgumentException(name + " picture must be ARGB_8888 or RGB_565: " + config);
    }
  }

  private static void requireFinite(float... values) {
    for (float v : values) {
      if (Float.isNaN(v) || Float.isInfinite(v)) {
        throw new IllegalArgumentException("arguments must be finite numbers");
      }
    }
  }

  /** The arguments of one animation start; velocities in view pixels per second, y downward. */
  private static final class Start {
    final float seconds;
    final float ballScale;
    final float dropSeconds;
    final float velocityX;
    final float velocityY;
    final float depth;
    final float from;
    final float to;

    Start(float seconds, float ballScale, float dropSeconds, float velocityX, float velocityY, float depth,
        float from, float to) {
      this.seconds = seconds;
      this.ballScale = ballScale;
      this.dropSeconds = dropSeconds;
      this.velocityX = velocityX;
      this.velocityY = velocityY;
      this.depth = depth;
      this.from = from;
      this.to = to;
    }
  }
}
