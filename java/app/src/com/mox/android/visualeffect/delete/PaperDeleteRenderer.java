package com.mox.android.visualeffect.delete;

import android.app.ActivityManager;
import android.content.Context;
import android.content.pm.ConfigurationInfo;
import android.graphics.Bitmap;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import androidx.annotation.NonNull;
import androidx.annotation.Nullable;
import com.mox.android.visualeffect.jni.VEJNILib;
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
 * on the GL thread at its next frame. Renderers share one lock, held only while requests and
 * state are copied: never over a native call, so a call never waits for a frame step, not even
 * for the first frame's set-up.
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
 * the GL resources again (unless the new context shares them with another renderer's that
 * still holds them), hands its pictures over again and sets its sheet up again at the
 * crumple fraction it rested at. A delete that was running starts again from its beginning,
 * so it still ends with its event; event 1 is not reported a second time.
 *
 * <p>Several renderers. The process has one effect instance. The renderer that has a sheet
 * to draw takes it at its next frame, and sets its view size, pictures and sheet up there;
 * the renderer it takes it from loses its running animation or its lifted sheet, ended at once
 * with its event, and keeps a sheet at rest, which it sets up again when it draws next. The
 * renderer makes its view's EGL contexts (its {@code EGLContextFactory}: set no other) share
 * their GL objects with the other renderers' views, so the instance's program, buffers and
 * textures are made once for all of them, and again only in a context that shares with none
 * that holds them. The instance is destroyed when the last renderer is released.
 */
public final class PaperDeleteRenderer implements GLSurfaceView.Renderer, DeleteEffect {
  /** The mode of the gesture deletes: any mode other than 1 and 2. */
  private static final int GESTURE_MODE = 0;
  private static final Object LOCK = SharedEffect.LOCK;

  private final GLSurfaceView view;
  private final EventOutbox outbox;
  private volatile PaperDeleteListener listener;
  private volatile boolean released;

  // Guarded by LOCK.
  private PictureCopy front;
  private PictureCopy back;
  private PictureCopy shadow;
  private Delete current; // the delete whose sheet is on screen, or null
  private final RenderMode renderMode;
  private int viewWidth;
  private int viewHeight;
  // The GL thread's, guarded by SharedEffect.NATIVE: what the instance holds of this renderer.
  private final InstanceSheet instance = new InstanceSheet();
  // The GL thread's: this frame's copy of the requests, filled under LOCK.
  private final FrameRequest frame = new FrameRequest();

  /**
   * Call {@code view.setRenderer} with the new renderer before any other of its methods: a
   * view has no GL thread before that. Call {@link #release()} when the screen goes. The
   * constructor sets the view's EGL context factory, which must come before
   * {@code setRenderer}.
   *
   * @param view the view whose renderer this becomes
   * @param listenerExecutor where the listeners run, normally the UI thread's
   *     ({@code activity::runOnUiThread}, {@code handler::post} or
   *     {@code ContextCompat.getMainExecutor(context)})
   */
  public PaperDeleteRenderer(@NonNull GLSurfaceView view, @NonNull Executor listenerExecutor) {
    if (view == null || listenerExecutor == null) {
      throw new IllegalArgumentException("view and listenerExecutor must not be null");
    }
    this.view = view;
    this.outbox = new EventOutbox(this, listenerExecutor);
    this.renderMode = new RenderMode(view);
    SharedContexts.useFor(view);
    SharedEffect.register();
  }

  /**
   * Whether the effect can run here: libDeleteView loaded for this device's ABI and the
   * device offers OpenGL ES 2.0. A library that fails to load is reported once, in the log
   * under the tag "PaperDeleteRenderer". Where it is false, a renderer draws nothing and
   * ends every delete at once with its event: use the platform's own animations instead.
   */
  public static boolean isSupported(@NonNull Context context) {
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
    @NonNull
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
    @NonNull public static final Gesture DEFAULT = new Gesture(1f, 1f, 1f, 0f);

    final float crumpleSeconds;
    final float ballScale;
    final float dropSeconds;
    final float depth;

    /**
     * @param crumpleSeconds time a crumple takes from the flat sheet to the ball (a part of
     *     it takes that part of the time), at least 0
     * @param ballScale size of the finished ball relative to the library's ball, above 0
     * @param dropSeconds time scale of a fall without flick: the ball falls 4 · (t / dropSeconds)²
     *     view half-heights after t seconds, above 0 and below 4294967 (a longer one would
     *     never fall in any time an app lives, and the view would render all along)
     * @param depth how much a flicked ball also flies toward the viewer, 0 (none) to 5
     */
    public Gesture(float crumpleSeconds, float ballScale, float dropSeconds, float depth) {
      requireFinite(crumpleSeconds, ballScale, dropSeconds, depth);
      if (!(crumpleSeconds >= 0f && crumpleSeconds < 4294967f)) {
        throw new IllegalArgumentException("crumpleSeconds must be 0 to 4294967: " + crumpleSeconds);
      }
      if (!(ballScale > 0f)) {
        throw new IllegalArgumentException("ballScale must be above 0: " + ballScale);
      }
      if (!(dropSeconds > 0f && dropSeconds < 4294967f)) {
        throw new IllegalArgumentException("dropSeconds must be above 0 and below 4294967: " + dropSeconds);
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
  public void setListener(@Nullable PaperDeleteListener listener) {
    this.listener = listener;
  }

  /**
   * The item's picture and, optionally (null), a picture for the back of the paper, which is
   * uploaded but never drawn: back faces take the colour of the front picture's top-left
   * pixel. ARGB_8888 or RGB_565, not recycled. Each is copied here, before the call returns;
   * a delete shows the paper set last before it started.
   */
  @Override
  public void setPaper(@NonNull Bitmap front, @Nullable Bitmap back) {
    if (released) {
      return;
    }
    PictureCopy.require(front, "front");
    if (back != null) {
      PictureCopy.require(back, "back");
    }
    PictureCopy frontCopy = PictureCopy.of(front);
    PictureCopy backCopy = back == null ? null : PictureCopy.of(back);
    synchronized (LOCK) {
      if (!released) {
        this.front = frontCopy;
        this.back = backCopy;
      }
    }
  }

  /** The shadow's picture, ARGB_8888 or RGB_565, not recycled; copied here. */
  public void setShadow(@NonNull Bitmap shadow) {
    if (released) {
      return;
    }
    PictureCopy.require(shadow, "shadow");
    PictureCopy copy = PictureCopy.of(shadow);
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
  @NonNull public Delete startNormalDelete(@NonNull Item item, int mode, float durationSeconds) {
    return startNormalDelete(item, mode, durationSeconds, null);
  }

  /**
   * Sets the item up and starts a normal delete: mode 1 slides the sheet right and down,
   * turns it and fades it out; mode 2 does the same without the fade. Event 2 at the end.
   *
   * @param durationSeconds length of the delete, 0 to below 4294967
   * @param listener hears this delete's events; null for the renderer's listener
   */
  @Override
  @NonNull public Delete startNormalDelete(@NonNull Item item, int mode, float durationSeconds,
      @Nullable PaperDeleteListener listener) {
    if (released) {
      return new Delete(listener);
    }
    requireItem(item);
    if (mode != 1 && mode != 2) {
      throw new IllegalArgumentException("a normal delete is mode 1 or 2: " + mode);
    }
    // The library's clock counts 2^32 ms: a longer delete would never end.
    if (!(durationSeconds >= 0f && durationSeconds < 4294967f)) {
      throw new IllegalArgumentException("durationSeconds must be 0 to 4294967: " + durationSeconds);
    }
    return begin(new Delete(item, mode, false, listener),
        new AnimationStart(durationSeconds, 0f, 0f, 0f, 0f, 0f, 0f, 0f));
  }

  /** As {@link #startThrow(Item, float, float, Gesture, PaperDeleteListener)} with the renderer's listener. */
  @NonNull
  public Delete startThrow(@NonNull Item item, float velocityX, float velocityY, @NonNull Gesture gesture) {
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
  @Override
  @NonNull
  public Delete startThrow(@NonNull Item item, float velocityX, float velocityY, @NonNull Gesture gesture,
      @Nullable PaperDeleteListener listener) {
    if (released) {
      return new Delete(listener);
    }
    requireItem(item);
    requireFlick(velocityX, velocityY, gesture);
    return begin(new Delete(item, GESTURE_MODE, true, listener),
        gestureStart(gesture, velocityX, velocityY, 0f, 1f));
  }

  /** As {@link #startCrumple(Item, float, Gesture, PaperDeleteListener)} with the renderer's listener. */
  @NonNull public Delete startCrumple(@NonNull Item item, float toFraction, @NonNull Gesture gesture) {
    return startCrumple(item, toFraction, gesture, null);
  }

  /**
   * Sets the item up and crumples it from the flat sheet to {@code toFraction} (above 0, up to
   * 1): below 1 it stops there with event 3 and waits for {@link Delete#continueCrumple}; at 1
   * the ball drops out of the view, event 2.
   *
   * @param listener hears this delete's events; null for the renderer's listener
   */
  @NonNull public Delete startCrumple(@NonNull Item item, float toFraction, @NonNull Gesture gesture,
      @Nullable PaperDeleteListener listener) {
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

  /** As {@link #startLift(Item, float, Gesture, PaperDeleteListener)} with the renderer's listener. */
  @NonNull public Delete startLift(@NonNull Item item, float fraction, @NonNull Gesture gesture) {
    return startLift(item, fraction, gesture, null);
  }

  /**
   * Sets the item up as a sheet lifted off its row for a finger to hold: crumpled to
   * {@code fraction} (0 up to, not including, 1) from the first frame, with its shadow, held
   * until {@link Delete#follow} moves it or {@link Delete#continueCrumple} ends it (to 1:
   * thrown, event 4 as thrown; to 0: it slides back over the item and smooths out while its
   * shadow fades, event 4 as restored). It sends no event 3; {@code onSheetShown} comes with
   * the fifth frame.
   *
   * @param listener hears this delete's events; null for the renderer's listener
   */
  @Override
  @NonNull public Delete startLift(@NonNull Item item, float fraction, @NonNull Gesture gesture,
      @Nullable PaperDeleteListener listener) {
    if (released) {
      return new Delete(listener);
    }
    requireItem(item);
    requireFlick(0f, 0f, gesture);
    requireHeldFraction(fraction);
    Delete d = new Delete(item, GESTURE_MODE, true, listener);
    d.hold = new Hold(fraction, 0f, 0f, gesture.ballScale, gesture.dropSeconds);
    d.restFraction = fraction;
    begin(d, null);
    return d;
  }

  /** {@link Delete#continueCrumple} of the delete on screen, if there is one. */
  public void continueCrumple(float toFraction, float velocityX, float velocityY,
      @NonNull Gesture gesture) {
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
    outbox.deliver();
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
      SharedEffect.unregister(this);
      if (renderMode.appliedLocked()) { // else the view may have no renderer yet, and nothing to clear
        applyRenderModeLocked(true);
      }
    }
    outbox.deliver();
  }

  @Override
  public void onSurfaceCreated(@Nullable GL10 gl, @Nullable EGLConfig config) {
    SharedEffect.NATIVE.lock();
    try {
      instance.contextCreated();
    } finally {
      SharedEffect.NATIVE.unlock();
    }
    synchronized (LOCK) {
      applyRenderModeLocked(false);
    }
  }

  @Override
  public void onSurfaceChanged(@Nullable GL10 gl, int width, int height) {
    synchronized (LOCK) {
      viewWidth = width;
      viewHeight = height;
    }
  }

  /**
   * The frame: the requests are copied under the lock, the native work (set-up, hand-overs,
   * the frame step) runs outside it, and the step's events are applied under it again.
   */
  @Override
  public void onDrawFrame(@Nullable GL10 gl) {
    PaperDeleteRenderer previous = null;
    SharedEffect.NATIVE.lock();
    try {
      boolean requested = false;
      synchronized (LOCK) {
        if (!released && current != null && viewWidth > 0 && SharedEffect.libraryLoaded()) {
          frame.copy(current, viewWidth, viewHeight, shadow);
          requested = true;
          previous = SharedEffect.take(this);
        }
      }
      if (!requested) {
        // The library draws nothing, not even a clear, before a sheet is set up.
        GLES20.glClearColor(0f, 0f, 0f, 0f);
        GLES20.glClear(GLES20.GL_COLOR_BUFFER_BIT | GLES20.GL_DEPTH_BUFFER_BIT);
      } else {
        boolean restored = instance.prepare(frame);
        instance.clearStepEvents();
        SharedEffect.step(instance);
        synchronized (LOCK) {
          applyStepLocked(frame.delete, restored);
        }
      }
    } finally {
      frame.clear();
      SharedEffect.NATIVE.unlock();
      SharedEffect.destroyIfPending();
    }
    if (previous != null) {
      previous.outbox.deliver();
    }
    outbox.deliver();
  }

  /** Under the lock, after the frame step: its events, the end of a restore, the fifth frame of a lift. */
  private void applyStepLocked(Delete d, boolean restored) {
    for (Integer code = instance.pollStepEvent(); code != null; code = instance.pollStepEvent()) {
      Delete stepped = instance.setUp();
      if (stepped != null && !stepped.ended) { // else event 1 after the end, in the same step
        stepped.applyEventLocked(code);
      }
    }
    if (d.ended || instance.setUp() != d) {
      return;
    }
    if (restored) {
      d.restFraction = 0f;
      d.finishLocked(DeleteView.EVENT_RESTORED_OR_THROWN, false, true); // the flat sheet stays until a dismiss
    }
    if (d.hold != null && !d.ended && ++d.liftFrames >= 5 && !d.shown) {
      // Each move sets the sheet up again, which counts the library's frames from 0.
      d.shown = true;
      d.post(DeleteView.EVENT_FIFTH_FRAME, false);
    }
  }

  /** Another renderer takes the instance, under both locks: what it set up there is gone. */
  void instanceTaken() {
    instance.taken();
    view.queueEvent(InstanceSheet::unbindTexture);
    // A held sheet goes too: it needs the instance every frame, as a running animation does.
    if (current != null && (current.running != null || current.heldLocked())) {
      current.endLocked(false);
      current = null;
      applyRenderModeLocked(true);
    }
  }

  private Delete begin(Delete d, AnimationStart start) {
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
    outbox.deliver();
    return d;
  }

  /**
   * Continuous rendering while an animation runs or a lifted sheet follows the finger,
   * when-dirty otherwise; lastFrame asks for one more frame, after an ending, so that the
   * surface shows what is left.
   */
  private void applyRenderModeLocked(boolean lastFrame) {
    boolean moving = !released && current != null && (current.running != null || current.heldLocked());
    renderMode.applyLocked(moving, lastFrame);
  }

  /** After the app's listener, which may have set a render mode of its own (as older guides did). */
  void reassertRenderMode() {
    synchronized (LOCK) {
      if (!released && renderMode.appliedLocked()) {
        applyRenderModeLocked(false);
      }
    }
  }

  boolean isReleased() {
    return released;
  }

  /** A gesture's crumple from one fraction to another, along a flick. */
  private static AnimationStart gestureStart(Gesture g, float velocityX, float velocityY, float from, float to) {
    return new AnimationStart(g.crumpleSeconds, g.ballScale, g.dropSeconds, velocityX, velocityY, g.depth, from,
        to);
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
  public final class Delete implements DeleteEffect.Handle {
    final Item item;
    final int mode;
    final boolean gesture;
    private final PaperDeleteListener ownListener;
    // Guarded by LOCK.
    PictureCopy front;
    PictureCopy back;
    AnimationStart running; // the animation in progress, or null at rest
    float restFraction; // where the sheet rests, or where the running crumple started
    boolean startPending; // the running animation is still to be started in the instance
    Hold hold; // a lifted sheet: where it is held, or null for the other deletes
    int liftFrames; // frames stepped since a lifted sheet was set up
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
    @Override
    public void continueCrumple(float toFraction, float velocityX, float velocityY,
        @NonNull Gesture gesture) {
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
    @Override
    public void dismiss() {
      if (released) {
        return;
      }
      synchronized (LOCK) {
        dismissLocked();
      }
      outbox.deliver();
    }

    /**
     * Holds the lifted sheet ({@link PaperDeleteRenderer#startLift}) at a crumple fraction (0
     * up to, not including, 1) and moved by an offset from the item's place, in view pixels
     * with y downward, from the next frame on; the latest call before a frame counts. Cheap (it
     * only hands the request over; no call into the view): call it at every touch move. Ignored unless this delete's lifted sheet is on screen and
     * no ending has been asked of it.
     */
    @Override
    public void follow(float fraction, float offsetX, float offsetY) {
      if (released) {
        return;
      }
      requireHeldFraction(fraction);
      requireFinite(offsetX, offsetY);
      synchronized (LOCK) {
        followLocked(fraction, offsetX, offsetY);
      }
    }

    void followLocked(float fraction, float offsetX, float offsetY) {
      if (current != this || ended || hold == null) {
        return;
      }
      if (running != null) {
        if (running.to <= 0f || running.to >= 1f) {
          return; // on its way to an ending
        }
        running = null; // a crumple part-way gives way to the finger
        startPending = false;
      }
      if (hold.fraction == fraction && hold.offsetX == offsetX && hold.offsetY == offsetY) {
        return; // the finger holds still: so does the sheet
      }
      // Only the request changes: the frames, drawn continuously while the sheet is held, take it.
      hold = new Hold(fraction, offsetX, offsetY, hold.ballScale, hold.dropSeconds);
      restFraction = fraction;
    }

    /** A lifted sheet that no ending has been asked of, nor reached. */
    boolean heldLocked() {
      return hold != null && !ended && (running == null || (running.to > 0f && running.to < 1f));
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

    /**
     * An event of the frame step in which this delete was the one set up in the instance,
     * under the lock after the step: the delete moves on, and the event goes to its outbox.
     */
    void applyEventLocked(int code) {
      switch (code) {
        case DeleteView.EVENT_FIFTH_FRAME:
          if (!shown) {
            shown = true; // not again for the same sheet set up again after a lost context
            post(code, false);
          }
          break;
        case DeleteView.EVENT_CRUMPLE_STOPPED:
          if (running != null) {
            restFraction = running.to;
            if (hold != null) {
              hold = hold.at(running.to); // held again where it stopped
            }
          }
          running = null;
          post(code, false);
          applyRenderModeLocked(true);
          break;
        case DeleteView.EVENT_RESTORED_OR_THROWN:
          if (running != null && running.to == 0f) {
            // Back to the flat sheet, which stays over the item until it is dismissed.
            restFraction = 0f;
            finishLocked(code, false, true);
          } else {
            finishLocked(code, false, false);
          }
          break;
        default: // EVENT_DELETED
          finishLocked(code, false, false);
          break;
      }
    }

    void post(int code, boolean byRelease) {
      outbox.postLocked(this, code, byRelease);
    }

    /** Its own listener, or the renderer's, read as each event is run. */
    PaperDeleteListener listener() {
      return ownListener != null ? ownListener : listener;
    }
  }

  private static void requireHeldFraction(float fraction) {
    if (!(fraction >= 0f && fraction < 1f)) {
      throw new IllegalArgumentException("a held fraction is 0 to below 1: " + fraction);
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

  private static void requireFinite(float... values) {
    for (float v : values) {
      if (Float.isNaN(v) || Float.isInfinite(v)) {
        throw new IllegalArgumentException("arguments must be finite numbers");
      }
    }
  }
}
