package com.mox.android.visualeffect.delete;

import android.app.ActivityManager;
import android.content.Context;
import android.content.pm.ConfigurationInfo;
import android.graphics.Bitmap;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import android.os.SystemClock;
import android.util.Log;
import androidx.annotation.NonNull;
import androidx.annotation.Nullable;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.nio.ByteBuffer;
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
public final class PaperDeleteRenderer implements GLSurfaceView.Renderer {
  /** The mode of the gesture deletes: any mode other than 1 and 2. */
  private static final int GESTURE_MODE = 0;
  /**
   * The crumple time of a held sheet's start: the longest the library takes, so its fraction
   * stays where it was set (it moves by less than a float's step in a frame) while the
   * running crumple keeps the shadow drawn.
   */
  private static final float HOLD_SECONDS = 4294967f;
  /** The least flick that is not a drop, view sizes per second: held sheets keep the flick's crumple shape. */
  private static final float HOLD_FLICK = 0.05f;
  /** The steps of a shadow's fade on a restore. */
  private static final int FADE_LEVELS = 16;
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
  // Guarded by SharedEffect.NATIVE, the GL thread's: what the instance holds of this renderer.
  private boolean initialized; // deleteInitialize ran in this renderer's context since it took the instance
  private int sentWidth;
  private int sentHeight;
  private Delete setUp; // the delete set up in the instance
  private Picture handedFront;
  private Picture handedBack;
  private Picture handedShadow;
  private int handedShadowLevel = FADE_LEVELS; // how much of the shadow shows, in fade levels
  private Hold instanceHold; // the hold the instance shows, or null
  private Restore restoring; // the restore the frames play, or null
  private final ArrayDeque<Integer> stepEvents = new ArrayDeque<>(); // events of the step in progress
  private int viewWidth;
  private int viewHeight;
  private int maxTextureSize;
  private SharedContexts.Group contextGroup; // the share group of this renderer's context, null if unknown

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
    this.listenerExecutor = listenerExecutor;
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
  public void setPaper(@NonNull Bitmap front, @Nullable Bitmap back) {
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
  public void setShadow(@NonNull Bitmap shadow) {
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
        new Start(durationSeconds, 0f, 0f, 0f, 0f, 0f, 0f, 0f));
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
  public Delete startLift(Item item, float fraction, Gesture gesture) {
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
  public Delete startLift(Item item, float fraction, Gesture gesture, PaperDeleteListener listener) {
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
      SharedEffect.unregister(this);
      if (appliedMode != -1) { // else the view may have no renderer yet, and nothing to clear
        applyRenderModeLocked(true);
      }
    }
    deliver();
  }

  @Override
  public void onSurfaceCreated(@Nullable GL10 gl, @Nullable EGLConfig config) {
    SharedEffect.NATIVE.lock();
    try {
      // A new context: whatever this renderer set up in the instance went with the old one.
      initialized = false;
      setUp = null;
      contextGroup = SharedContexts.groupOfThisThread();
      if (maxTextureSize <= 0) {
        int[] value = new int[1];
        GLES20.glGetIntegerv(GLES20.GL_MAX_TEXTURE_SIZE, value, 0);
        maxTextureSize = value[0];
      }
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
      FrameRequest request = null;
      synchronized (LOCK) {
        if (!released && current != null && viewWidth > 0 && SharedEffect.libraryLoaded()) {
          request = new FrameRequest(current, viewWidth, viewHeight, shadow);
          previous = SharedEffect.take(this);
        }
      }
      if (request == null) {
        // The library draws nothing, not even a clear, before a sheet is set up.
        GLES20.glClearColor(0f, 0f, 0f, 0f);
        GLES20.glClear(GLES20.GL_COLOR_BUFFER_BIT | GLES20.GL_DEPTH_BUFFER_BIT);
      } else {
        boolean restored = prepareInstance(request);
        stepEvents.clear();
        SharedEffect.step(this);
        synchronized (LOCK) {
          applyStepLocked(request.delete, restored);
        }
      }
    } finally {
      SharedEffect.NATIVE.unlock();
      SharedEffect.destroyIfPending();
    }
    if (previous != null) {
      previous.deliver();
    }
    deliver();
  }

  /** What one frame needs of the renderer's requests, copied under the lock. */
  private static final class FrameRequest {
    final Delete delete;
    final int width;
    final int height;
    final Picture shadow;
    final Picture front;
    final Picture back;
    final float restFraction;
    final Start running;
    final boolean startPending;
    final Hold hold; // null unless the sheet is held and its delete goes on

    FrameRequest(Delete d, int width, int height, Picture shadow) {
      this.delete = d;
      this.width = width;
      this.height = height;
      this.shadow = shadow;
      this.front = d.front;
      this.back = d.back;
      this.restFraction = d.restFraction;
      this.running = d.running;
      this.startPending = d.startPending;
      this.hold = d.ended ? null : d.hold;
      d.startPending = false; // this frame starts it
    }
  }

  /**
   * Brings the instance to this renderer's state: its context, size, pictures and sheet.
   * Returns whether the restore it plays has ended in this frame.
   */
  private boolean prepareInstance(FrameRequest r) {
    int viewWidth = r.width;
    int viewHeight = r.height;
    Picture shadow = r.shadow;
    if (!initialized) {
      boolean adopted = SharedEffect.adoptIn(contextGroup);
      if (!adopted) {
        VEJNILib.deleteInitialize(); // forgets the textures and the model
        SharedEffect.initializedIn(contextGroup);
      }
      initialized = true;
      sentWidth = 0;
      sentHeight = 0;
      handedFront = null;
      handedBack = null;
      handedShadow = null;
      setUp = null;
      if (adopted) {
        replaceForeignPictures(current);
      }
    }
    if (sentWidth != viewWidth || sentHeight != viewHeight) {
      VEJNILib.deleteInitView(viewWidth, viewHeight, 0f, 0f, 0f);
      // A new size moves the item: the sheet is set up again at its own fractions.
      setUp = null;
      sentWidth = viewWidth;
      sentHeight = viewHeight;
    }
    Delete d = r.delete;
    boolean newSetUp = setUp != d;
    if (shadow != null && (shadow != handedShadow || (newSetUp && handedShadowLevel != FADE_LEVELS))) {
      VEJNILib.deleteSetShadowTexture(shadow.fitted(maxTextureSize));
      handedShadow = shadow;
      handedShadowLevel = FADE_LEVELS;
    }
    if (r.front != null && (r.front != handedFront || r.back != handedBack)) {
      VEJNILib.deleteSetPaperTexture(r.front.fitted(maxTextureSize),
          r.back == null ? null : r.back.fitted(maxTextureSize));
      handedFront = r.front;
      handedBack = r.back;
    }
    // A new set-up starts what runs; otherwise a start asked for since the last frame.
    Start s = newSetUp || r.startPending ? r.running : null;
    if (newSetUp) {
      setUp = d;
      instanceHold = null;
      restoring = null;
    }
    Hold h = r.hold;
    if (h != null) {
      return prepareHeld(r, h, s, newSetUp);
    }
    if (newSetUp) {
      initModel(d, r.restFraction, 0f, 0f, viewWidth, viewHeight);
    }
    if (s != null) {
      startAnimation(s, viewWidth, viewHeight);
    }
    return false;
  }

  /**
   * A lifted sheet. Held: set up at its fraction and place, with a crumple that does not move
   * (so the library draws its shadow), again whenever the finger moves it. A start from it:
   * set up where it is held, then started from there, so its first frame continues the one
   * before. A restore: played here, frame by frame, back over the item while the shadow fades.
   */
  private boolean prepareHeld(FrameRequest r, Hold h, Start s, boolean newSetUp) {
    Delete d = r.delete;
    if (s != null && s.to == 0f) {
      restoring = new Restore(s, h, SystemClock.uptimeMillis());
      instanceHold = null;
    } else if (s != null) {
      initModel(d, s.from, h.offsetX, h.offsetY, r.width, r.height);
      startAnimation(s, r.width, r.height);
      instanceHold = null;
      restoring = null;
      return false;
    }
    if (restoring != null) {
      float left = restoring.left(SystemClock.uptimeMillis());
      if (left <= 0f) {
        initModel(d, 0f, 0f, 0f, r.width, r.height); // flat over the item, without a shadow
        restoring = null;
        return true;
      }
      Hold at = restoring.at(left);
      initModel(d, at.fraction, at.offsetX, at.offsetY, r.width, r.height);
      holdStart(at);
      fadeShadow(r.shadow, left);
      return false;
    }
    if (r.running == null && (newSetUp || h != instanceHold)) {
      initModel(d, h.fraction, h.offsetX, h.offsetY, r.width, r.height);
      holdStart(h);
      instanceHold = h;
    }
    return false;
  }

  /** The item set up at a crumple fraction, moved by an offset in pixels of the view. */
  private static void initModel(Delete d, float fraction, float offsetX, float offsetY, int width, int height) {
    Item i = d.item;
    VEJNILib.deleteInitModel(i.left + offsetX / width, i.top + offsetY / height, i.width, i.height, fraction,
        i.contentLeft, i.contentTop, i.contentWidth, i.contentHeight, d.gesture, i.orientation, d.mode);
  }

  private static void startAnimation(Start s, int width, int height) {
    // Flicks go to the library in view sizes per second, y upward.
    VEJNILib.deleteStartAnimation(s.seconds, s.ballScale, s.dropSeconds, s.velocityX / width, -s.velocityY / height,
        s.depth, s.from, s.to);
  }

  /** A crumple from the held fraction that stays there, shaped as a flick's. */
  private static void holdStart(Hold h) {
    VEJNILib.deleteStartAnimation(HOLD_SECONDS, h.ballScale, h.dropSeconds, HOLD_FLICK, 0f, 0f, h.fraction, 1f);
  }

  /** Hands over the shadow with only part of its strength left (0 to 1). */
  private void fadeShadow(Picture shadow, float left) {
    int level = Math.max(0, Math.min(FADE_LEVELS, Math.round(left * FADE_LEVELS)));
    if (shadow == null || level == handedShadowLevel) {
      return;
    }
    VEJNILib.deleteSetShadowTexture(shadow.faded(level, FADE_LEVELS, maxTextureSize));
    handedShadowLevel = level;
  }

  /** Under the lock, after the frame step: its events, the end of a restore, the fifth frame of a lift. */
  private void applyStepLocked(Delete d, boolean restored) {
    for (Integer code : stepEvents) {
      applyNativeEventLocked(code);
    }
    stepEvents.clear();
    if (d.ended || setUp != d) {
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

  /**
   * The instance, taken over from a renderer whose objects it uses, still holds that one's
   * pictures: where this renderer has none of its own to hand over, a blank one replaces them
   * (what a new set-up samples, opaque black), so no other screen's picture shows here.
   */
  private void replaceForeignPictures(Delete d) {
    if (d.front != null && shadow != null) {
      return; // both are handed over next
    }
    Bitmap blank = Bitmap.createBitmap(1, 1, Bitmap.Config.ARGB_8888);
    blank.eraseColor(0xFF000000);
    if (d.front == null) {
      VEJNILib.deleteSetPaperTexture(blank, null);
    }
    if (shadow == null) {
      VEJNILib.deleteSetShadowTexture(blank);
    }
  }

  /**
   * Its own GL thread, after another renderer took the instance: the texture last bound in
   * this context is unbound, so that it goes when the taker replaces it, not with the context.
   */
  private void unbindTexture() {
    GLES20.glBindTexture(GLES20.GL_TEXTURE_2D, 0);
  }

  /** Another renderer takes the instance: what it set up there is gone. */
  void instanceTaken() {
    initialized = false;
    setUp = null;
    view.queueEvent(this::unbindTexture);
    // A held sheet goes too: it needs the instance every frame, as a running animation does.
    if (current != null && (current.running != null || current.heldLocked())) {
      current.endLocked(false);
      current = null;
      applyRenderModeLocked(true);
    }
  }

  /** GL thread, inside the frame step: an event of the delete set up in the instance, applied after it. */
  void onNativeEvent(int code) {
    stepEvents.add(code);
  }

  private void applyNativeEventLocked(int code) {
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
          if (d.hold != null) {
            d.hold = d.hold.at(d.running.to); // held again where it stopped
          }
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
    // A held sheet too: it follows the finger at every frame without a call into the view per move.
    boolean running = !released && current != null && (current.running != null || current.heldLocked());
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
    public void dismiss() {
      if (released) {
        return;
      }
      synchronized (LOCK) {
        dismissLocked();
      }
      deliver();
    }

    /**
     * Holds the lifted sheet ({@link PaperDeleteRenderer#startLift}) at a crumple fraction (0
     * up to, not including, 1) and moved by an offset from the item's place, in view pixels
     * with y downward, from the next frame on; the latest call before a frame counts. Cheap (it
     * only hands the request over; no call into the view): call it at every touch move. Ignored unless this delete's lifted sheet is on screen and
     * no ending has been asked of it.
     */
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
    private Bitmap bitmap; // the GL thread's, under SharedEffect.NATIVE
    private Bitmap[] faded; // made on the GL thread as a restore needs them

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

    /**
     * The copy with level / levels of its strength: every byte of its premultiplied pixels
     * scaled, so it fades toward transparent; a shadow without alpha gets one.
     */
    Bitmap faded(int level, int levels, int max) {
      Bitmap full = fitted(max);
      if (level >= levels) {
        return full;
      }
      if (faded == null) {
        faded = new Bitmap[levels];
      }
      if (faded[level] == null) {
        Bitmap source = full.getConfig() == Bitmap.Config.ARGB_8888 ? full : full.copy(Bitmap.Config.ARGB_8888, false);
        ByteBuffer pixels = ByteBuffer.allocate(source.getByteCount());
        source.copyPixelsToBuffer(pixels);
        byte[] bytes = pixels.array();
        for (int i = 0; i < bytes.length; i++) {
          bytes[i] = (byte) ((bytes[i] & 0xff) * level / levels);
        }
        Bitmap out = Bitmap.createBitmap(source.getWidth(), source.getHeight(), Bitmap.Config.ARGB_8888);
        pixels.rewind();
        out.copyPixelsFromBuffer(pixels);
        faded[level] = out;
      }
      return faded[level];
    }
  }

  /** Where a lifted sheet is held; immutable, so a frame can take it as it is. */
  private static final class Hold {
    final float fraction;
    final float offsetX; // view pixels, y downward
    final float offsetY;
    final float ballScale;
    final float dropSeconds;

    Hold(float fraction, float offsetX, float offsetY, float ballScale, float dropSeconds) {
      this.fraction = fraction;
      this.offsetX = offsetX;
      this.offsetY = offsetY;
      this.ballScale = ballScale;
      this.dropSeconds = dropSeconds;
    }

    Hold at(float otherFraction) {
      return new Hold(otherFraction, offsetX, offsetY, ballScale, dropSeconds);
    }
  }

  /**
   * A held sheet going back over its item: fraction and offset fall together to 0 at the
   * rate of the gesture's crumple, and its shadow fades with them. GL thread only.
   */
  private static final class Restore {
    final Hold from;
    final long startMillis;
    final float millis;

    Restore(Start start, Hold from, long startMillis) {
      this.from = from;
      this.startMillis = startMillis;
      this.millis = from.fraction * start.seconds * 1000f;
    }

    /** What is left of the way at this time, 1 at the start to 0 at the end. */
    float left(long nowMillis) {
      if (!(millis > 0f)) {
        return 0f;
      }
      return Math.max(0f, 1f - (nowMillis - startMillis) / millis);
    }

    Hold at(float left) {
      return new Hold(from.fraction * left, from.offsetX * left, from.offsetY * left, from.ballScale,
          from.dropSeconds);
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
