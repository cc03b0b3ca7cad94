package com.mox.android.visualeffect.delete;

import android.graphics.Bitmap;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.concurrent.Executor;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * A {@link GLSurfaceView.Renderer} that runs the paper delete effect: it makes the native
 * calls of {@link VEJNILib} at the moments they belong to and hands the events to a
 * {@link PaperDeleteListener} on the app's UI thread.
 *
 * <p>Threads. The public methods other than the three renderer callbacks may be called
 * from any thread, normally the UI thread: they check their arguments at once (and throw
 * {@link IllegalArgumentException} there) and reach the GL thread through
 * {@link GLSurfaceView#queueEvent}, in the order they were called. The listener runs on the
 * executor given to the constructor; an executor that runs tasks at once
 * ({@code Runnable::run}) delivers them on the GL thread instead, inside the frame.
 *
 * <p>Lost context. A new {@code onSurfaceCreated} means a new GL context: the renderer
 * builds the GL resources again, hands the last pictures over again and, once the size is
 * known, sets the sheet up again at the crumple fraction it rested at. A delete that was
 * running starts again from its beginning, so it still ends with its event; event 1 is not
 * reported a second time.
 *
 * <p>Pictures. The renderer keeps the last pictures it was given, to hand them over again
 * after a lost context: do not recycle them until newer ones have been handed over. A
 * picture wider or taller than the device's {@code GL_MAX_TEXTURE_SIZE} is handed over as
 * a copy scaled down to fit, keeping its aspect ratio.
 */
public final class PaperDeleteRenderer implements GLSurfaceView.Renderer {
  /** The mode of the gesture deletes: any mode other than 1 and 2. */
  private static final int GESTURE_MODE = 0;

  private final GLSurfaceView view;
  private final Executor listenerExecutor;
  private volatile PaperDeleteListener listener;
  private volatile boolean released;

  // GL thread only.
  private boolean instanceCreated;
  private int maxTextureSize;
  private boolean surfaceReady; // the view size is set since the last deleteInitialize
  private int viewWidth;
  private int viewHeight;
  private Bitmap front;
  private Bitmap back;
  private Bitmap shadow;
  private Sheet sheet; // the sheet on screen, or null
  private float restFraction; // the crumple fraction the sheet rests at, or started the running crumple from
  private Start running; // the animation in progress, or null
  private boolean shownReported;

  /**
   * Call {@code view.setRenderer} with the new renderer before any other of its methods:
   * a view has no GL thread to queue requests on before that.
   *
   * @param view the view whose renderer this becomes
   * @param listenerExecutor where the listener runs, normally the UI thread's
   *     ({@code ContextCompat.getMainExecutor(context)}, or {@code handler::post})
   */
  public PaperDeleteRenderer(GLSurfaceView view, Executor listenerExecutor) {
    if (view == null || listenerExecutor == null) {
      throw new IllegalArgumentException("view and listenerExecutor must not be null");
    }
    this.view = view;
    this.listenerExecutor = listenerExecutor;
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

  /** The listener of the events; null for none. */
  public void setListener(PaperDeleteListener listener) {
    this.listener = listener;
  }

  /**
   * The item's picture and, optionally (null), a picture for the back of the paper, which
   * is uploaded but never drawn: back faces take the colour of the front picture's
   * top-left pixel. ARGB_8888 or RGB_565.
   */
  public void setPaper(Bitmap front, Bitmap back) {
    requirePicture(front, "front");
    if (back != null) {
      requirePicture(back, "back");
    }
    queue(() -> {
      this.front = front;
      this.back = back;
      handOverPaper();
    });
  }

  /** The shadow's picture, ARGB_8888 or RGB_565. */
  public void setShadow(Bitmap shadow) {
    requirePicture(shadow, "shadow");
    queue(() -> {
      this.shadow = shadow;
      handOverShadow();
    });
  }

  /**
   * Sets the item up and starts a normal delete: mode 1 slides the sheet right and down,
   * turns it and fades it out; mode 2 does the same without the fade. Event 2 at the end.
   */
  public void startNormalDelete(Item item, int mode, float durationSeconds) {
    requireItem(item);
    if (mode != 1 && mode != 2) {
      throw new IllegalArgumentException("a normal delete is mode 1 or 2: " + mode);
    }
    if (!(durationSeconds >= 0f && durationSeconds < Float.POSITIVE_INFINITY)) {
      throw new IllegalArgumentException("durationSeconds must be finite and at least 0");
    }
    begin(new Sheet(item, mode, false), new Start(durationSeconds, 0f, 0f, 0f, 0f, 0f, 0f, 0f));
  }

  /**
   * Sets the item up, crumples it into a ball and throws the ball along a flick, given in
   * pixels of the view per second with y downward, as a {@code VelocityTracker} reports it.
   * A flick below 5% of the view's width (x) and of its height (y) per second is a drop:
   * the ball falls straight down. Event 2 when the ball has left the view.
   */
  public void startThrow(Item item, float velocityX, float velocityY, Gesture gesture) {
    requireItem(item);
    requireFlick(velocityX, velocityY, gesture);
    begin(new Sheet(item, GESTURE_MODE, true), gestureStart(gesture, velocityX, velocityY, 0f, 1f));
  }

  /**
   * Sets the item up and crumples it from the flat sheet to {@code toFraction} (above 0, up
   * to 1): below 1 it stops there with event 3; at 1 the ball drops out of the view, event 2.
   */
  public void startCrumple(Item item, float toFraction, Gesture gesture) {
    requireItem(item);
    requireFlick(0f, 0f, gesture);
    if (!(toFraction > 0f && toFraction <= 1f)) {
      throw new IllegalArgumentException("toFraction must be above 0 and at most 1: " + toFraction);
    }
    begin(new Sheet(item, GESTURE_MODE, true), gestureStart(gesture, 0f, 0f, 0f, toFraction));
  }

  /**
   * Crumples the resting sheet on from where it stopped to {@code toFraction} (0 to 1):
   * back to 0 smooths it flat (event 4); to 1 makes the ball and throws it along the
   * flick, or drops it without one (event 4 when it has left the view); in between it
   * stops again (event 3). Ignored, as by the library, unless a gesture sheet is at rest
   * at another fraction. Pass no flick to a crumple that stops part-way: the flick picks
   * the crumple's shape.
   */
  public void continueCrumple(float toFraction, float velocityX, float velocityY, Gesture gesture) {
    requireFlick(velocityX, velocityY, gesture);
    if (!(toFraction >= 0f && toFraction <= 1f)) {
      throw new IllegalArgumentException("toFraction must be 0 to 1: " + toFraction);
    }
    queue(() -> {
      if (sheet == null || !sheet.gesture || running != null || toFraction == restFraction) {
        return;
      }
      running = gestureStart(gesture, velocityX, velocityY, restFraction, toFraction);
      if (surfaceReady) {
        startAnimation(running);
      }
    });
  }

  /**
   * Takes the sheet off the surface, for instance once a crumple has run back to the flat
   * sheet and the app shows its item again. An animation still running is dropped without
   * its event.
   */
  public void dismiss() {
    queue(() -> {
      sheet = null;
      running = null;
    });
  }

  /**
   * Destroys the effect instance; the renderer then only clears its surface and takes no
   * further requests. Call it when the app is done with the effect.
   */
  public void release() {
    released = true;
    view.queueEvent(() -> {
      VEJNILib.deleteDestroy();
      instanceCreated = false;
      surfaceReady = false;
      sheet = null;
      running = null;
      front = null;
      back = null;
      shadow = null;
    });
  }

  @Override
  public void onSurfaceCreated(GL10 gl, EGLConfig config) {
    surfaceReady = false;
    if (released) {
      return;
    }
    DeleteView.setListener(this::onNativeEvent);
    if (!instanceCreated) {
      VEJNILib.deleteNewLib();
      instanceCreated = true;
    }
    VEJNILib.deleteInitialize();
    if (maxTextureSize <= 0) {
      int[] value = new int[1];
      GLES20.glGetIntegerv(GLES20.GL_MAX_TEXTURE_SIZE, value, 0);
      maxTextureSize = value[0];
    }
    // deleteInitialize forgets the textures: every new context gets the pictures again.
    handOverPaper();
    handOverShadow();
  }

  @Override
  public void onSurfaceChanged(GL10 gl, int width, int height) {
    if (released) {
      return;
    }
    viewWidth = width;
    viewHeight = height;
    VEJNILib.deleteInitView(width, height, 0f, 0f, 0f);
    if (!surfaceReady) {
      // A new context: deleteInitialize dropped the model, so the sheet is set up again.
      surfaceReady = true;
      if (sheet != null) {
        setUpSheet();
      }
    }
  }

  @Override
  public void onDrawFrame(GL10 gl) {
    if (sheet != null && surfaceReady) {
      VEJNILib.deleteStep();
    } else {
      // The library draws nothing, not even a clear, before a sheet is set up.
      GLES20.glClearColor(0f, 0f, 0f, 0f);
      GLES20.glClear(GLES20.GL_COLOR_BUFFER_BIT | GLES20.GL_DEPTH_BUFFER_BIT);
    }
  }

  private void begin(Sheet newSheet, Start start) {
    queue(() -> {
      sheet = newSheet;
      running = start;
      restFraction = 0f;
      shownReported = false;
      if (surfaceReady) {
        setUpSheet();
      }
    });
  }

  private void setUpSheet() {
    Item i = sheet.item;
    VEJNILib.deleteInitModel(i.left, i.top, i.width, i.height, restFraction, i.contentLeft, i.contentTop,
        i.contentWidth, i.contentHeight, sheet.gesture, i.orientation, sheet.mode);
    if (running != null) {
      startAnimation(running);
    }
  }

  /** Flicks go to the library in view sizes per second, y upward. */
  private void startAnimation(Start s) {
    VEJNILib.deleteStartAnimation(s.seconds, s.ballScale, s.dropSeconds, perSize(s.velocityX, viewWidth),
        -perSize(s.velocityY, viewHeight), s.depth, s.from, s.to);
  }

  private static float perSize(float pixelsPerSecond, int size) {
    return size > 0 ? pixelsPerSecond / size : 0f;
  }

  // GL thread, inside deleteStep.
  private void onNativeEvent(int code) {
    switch (code) {
      case DeleteView.EVENT_FIFTH_FRAME:
        if (shownReported) {
          return; // the same sheet, set up again after a lost context
        }
        shownReported = true;
        break;
      case DeleteView.EVENT_CRUMPLE_STOPPED:
        if (running != null) {
          restFraction = running.to;
        }
        running = null;
        break;
      case DeleteView.EVENT_RESTORED_OR_THROWN:
        if (running != null && running.to == 0f) {
          restFraction = 0f;
        } else {
          sheet = null;
        }
        running = null;
        break;
      default: // EVENT_DELETED
        sheet = null;
        running = null;
        break;
    }
    listenerExecutor.execute(() -> dispatch(code));
  }

  private void dispatch(int code) {
    PaperDeleteListener l = listener;
    if (l == null) {
      return;
    }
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
  }

  private void handOverPaper() {
    if (!instanceCreated || front == null || front.isRecycled() || (back != null && back.isRecycled())) {
      return;
    }
    Bitmap fittedFront = fitted(front);
    Bitmap fittedBack = back == null ? null : fitted(back);
    VEJNILib.deleteSetPaperTexture(fittedFront, fittedBack);
    // The library has copied the pixels: a scaled copy is no longer needed.
    recycleCopy(fittedFront, front);
    recycleCopy(fittedBack, back);
  }

  private void handOverShadow() {
    if (!instanceCreated || shadow == null || shadow.isRecycled()) {
      return;
    }
    Bitmap fittedShadow = fitted(shadow);
    VEJNILib.deleteSetShadowTexture(fittedShadow);
    recycleCopy(fittedShadow, shadow);
  }

  /** The picture, or a copy scaled down to the largest texture the GL can take. */
  private Bitmap fitted(Bitmap picture) {
    int w = picture.getWidth();
    int h = picture.getHeight();
    int max = maxTextureSize;
    if (max <= 0 || (w <= max && h <= max)) {
      return picture;
    }
    if (w >= h) {
      return Bitmap.createScaledBitmap(picture, max, (int) Math.max(1L, (long) h * max / w), true);
    }
    return Bitmap.createScaledBitmap(picture, (int) Math.max(1L, (long) w * max / h), max, true);
  }

  private static void recycleCopy(Bitmap copy, Bitmap original) {
    if (copy != null && copy != original) {
      copy.recycle();
    }
  }

  private Start gestureStart(Gesture g, float velocityX, float velocityY, float from, float to) {
    return new Start(g.crumpleSeconds, g.ballScale, g.dropSeconds, velocityX, velocityY, g.depth, from, to);
  }

  private void queue(Runnable request) {
    if (released) {
      throw new IllegalStateException("the renderer has been released");
    }
    view.queueEvent(request);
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

  /** The item and mode of one set-up. */
  private static final class Sheet {
    final Item item;
    final int mode;
    final boolean gesture;

    Sheet(Item item, int mode, boolean gesture) {
      this.item = item;
      this.mode = mode;
      this.gesture = gesture;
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
