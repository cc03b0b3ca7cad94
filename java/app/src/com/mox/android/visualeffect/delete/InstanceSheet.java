package com.mox.android.visualeffect.delete;

import android.graphics.Bitmap;
import android.opengl.GLES20;
import android.os.SystemClock;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.ArrayDeque;

/**
 * A renderer's side of the one effect instance, on its GL thread: what the instance holds of
 * this renderer (its context, view size, pictures and sheet), the native calls that bring the
 * instance to the renderer's requests at each frame, and the events of the frame step. Guarded
 * by {@link SharedEffect#NATIVE}; nothing here takes {@link SharedEffect#LOCK}.
 */
final class InstanceSheet {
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

  private boolean initialized; // deleteInitialize ran in this renderer's context since it took the instance
  private int sentWidth;
  private int sentHeight;
  private PaperDeleteRenderer.Delete setUp; // the delete set up in the instance
  private PictureCopy handedFront;
  private PictureCopy handedBack;
  private PictureCopy handedShadow;
  private int handedShadowLevel = FADE_LEVELS; // how much of the shadow shows, in fade levels
  private Hold instanceHold; // the hold the instance shows, or null
  private Restore restoring; // the restore the frames play, or null
  private final ArrayDeque<Integer> stepEvents = new ArrayDeque<>(); // events of the step in progress
  private int maxTextureSize;
  private SharedContexts.Group contextGroup; // the share group of this renderer's context, null if unknown

  /** A new context: whatever this renderer set up in the instance went with the old one. */
  void contextCreated() {
    initialized = false;
    setUp = null;
    contextGroup = SharedContexts.groupOfThisThread();
    if (maxTextureSize <= 0) {
      int[] value = new int[1];
      GLES20.glGetIntegerv(GLES20.GL_MAX_TEXTURE_SIZE, value, 0);
      maxTextureSize = value[0];
    }
  }

  /** Another renderer takes the instance: what this one set up there is gone. */
  void taken() {
    initialized = false;
    setUp = null;
  }

  /** The delete set up in the instance, whose events the frame step reports; null for none. */
  PaperDeleteRenderer.Delete setUp() {
    return setUp;
  }

  /**
   * Brings the instance to the request: its context, size, pictures and sheet. Returns whether
   * the restore it plays has ended in this frame.
   */
  boolean prepare(FrameRequest r) {
    int viewWidth = r.width;
    int viewHeight = r.height;
    PictureCopy shadow = r.shadow;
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
        replaceForeignPictures(r);
      }
    }
    if (sentWidth != viewWidth || sentHeight != viewHeight) {
      VEJNILib.deleteInitView(viewWidth, viewHeight, 0f, 0f, 0f);
      // A new size moves the item: the sheet is set up again at its own fractions.
      setUp = null;
      sentWidth = viewWidth;
      sentHeight = viewHeight;
    }
    PaperDeleteRenderer.Delete d = r.delete;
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
    AnimationStart s = newSetUp || r.startPending ? r.running : null;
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
  private boolean prepareHeld(FrameRequest r, Hold h, AnimationStart s, boolean newSetUp) {
    PaperDeleteRenderer.Delete d = r.delete;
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
      Hold from = restoring.from; // fraction and offset fall together, nothing made per frame
      initModel(d, from.fraction * left, from.offsetX * left, from.offsetY * left, r.width, r.height);
      holdStart(from.fraction * left, from);
      fadeShadow(r.shadow, left);
      return false;
    }
    if (r.running == null && (newSetUp || h != instanceHold)) {
      initModel(d, h.fraction, h.offsetX, h.offsetY, r.width, r.height);
      holdStart(h.fraction, h);
      instanceHold = h;
    }
    return false;
  }

  /** The item set up at a crumple fraction, moved by an offset in pixels of the view. */
  private static void initModel(PaperDeleteRenderer.Delete d, float fraction, float offsetX, float offsetY,
      int width, int height) {
    PaperDeleteRenderer.Item i = d.item;
    VEJNILib.deleteInitModel(i.left + offsetX / width, i.top + offsetY / height, i.width, i.height, fraction,
        i.contentLeft, i.contentTop, i.contentWidth, i.contentHeight, d.gesture, i.orientation, d.mode);
  }

  private static void startAnimation(AnimationStart s, int width, int height) {
    // Flicks go to the library in view sizes per second, y upward.
    VEJNILib.deleteStartAnimation(s.seconds, s.ballScale, s.dropSeconds, s.velocityX / width, -s.velocityY / height,
        s.depth, s.from, s.to);
  }

  /** A crumple from the held fraction that stays there, shaped as a flick's of the hold's gesture. */
  private static void holdStart(float fraction, Hold h) {
    VEJNILib.deleteStartAnimation(HOLD_SECONDS, h.ballScale, h.dropSeconds, HOLD_FLICK, 0f, 0f, fraction, 1f);
  }

  /** Hands over the shadow with only part of its strength left (0 to 1). */
  private void fadeShadow(PictureCopy shadow, float left) {
    int level = Math.max(0, Math.min(FADE_LEVELS, Math.round(left * FADE_LEVELS)));
    if (shadow == null || level == handedShadowLevel) {
      return;
    }
    VEJNILib.deleteSetShadowTexture(shadow.faded(level, FADE_LEVELS, maxTextureSize));
    handedShadowLevel = level;
  }

  /**
   * The instance, taken over from a renderer whose objects it uses, still holds that one's
   * pictures: where this renderer has none of its own to hand over, a blank one replaces them
   * (what a new set-up samples, opaque black), so no other screen's picture shows here.
   */
  private static void replaceForeignPictures(FrameRequest r) {
    if (r.front != null && r.shadow != null) {
      return; // both are handed over next
    }
    Bitmap blank = Bitmap.createBitmap(1, 1, Bitmap.Config.ARGB_8888);
    blank.eraseColor(0xFF000000);
    if (r.front == null) {
      VEJNILib.deleteSetPaperTexture(blank, null);
    }
    if (r.shadow == null) {
      VEJNILib.deleteSetShadowTexture(blank);
    }
  }

  /**
   * Its own GL thread, after another renderer took the instance: the texture last bound in
   * this context is unbound, so that it goes when the taker replaces it, not with the context.
   */
  static void unbindTexture() {
    GLES20.glBindTexture(GLES20.GL_TEXTURE_2D, 0);
  }

  /** Before the frame step. */
  void clearStepEvents() {
    stepEvents.clear();
  }

  /** GL thread, inside the frame step: an event of the delete set up in the instance, applied after it. */
  void onNativeEvent(int code) {
    stepEvents.add(code);
  }

  /** After the frame step: its next event, in order, or null when all are taken. */
  Integer pollStepEvent() {
    return stepEvents.poll();
  }
}
