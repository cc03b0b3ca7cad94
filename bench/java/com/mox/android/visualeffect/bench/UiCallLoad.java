package com.mox.android.visualeffect.bench;

import android.graphics.Bitmap;
import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The load beside a UI thread's calls: the app's renderer in a host GL view, its GL thread
 * drawing frames back to back while a long crumple runs, and every so often a lost context,
 * whose next frame sets everything up again (the programs, the pictures, the sheet) as the
 * first frame of a delete does. Each frame's time on the GL thread is kept.
 */
public final class UiCallLoad {
  /** A crumple that runs for the whole measurement. */
  private static final Gesture LONG = new Gesture(100000f, 1f, 1f, 0f);

  private static GLSurfaceView view;
  private static PaperDeleteRenderer renderer;
  private static PaperDeleteRenderer.Delete delete;
  private static Thread glLoop;
  private static volatile boolean running;
  private static final Object TIMES = new Object();
  private static long[] frameNanos = new long[1024]; // guarded by TIMES
  private static int frames;

  private UiCallLoad() {}

  /** Starts the GL thread's frames; a context is lost every lossEvery frames (0: never). */
  public static void start(int width, int height, final int lossEvery) {
    start(width, height, lossEvery, false);
  }

  /** As {@link #start(int, int, int)} with a lifted sheet that a finger holds, moved at every call. */
  public static void startLifted(int width, int height, int lossEvery) {
    start(width, height, lossEvery, true);
  }

  private static int moves;

  /** The call a drag's UI thread makes at each touch move: the held sheet follows the finger. */
  public static void follow() {
    moves++;
    delete.follow(0.02f + (moves % 64) / 100f, moves % 64, moves % 32);
  }

  private static void start(int width, int height, final int lossEvery, boolean lifted) {
    view = new GLSurfaceView(width, height);
    renderer = new PaperDeleteRenderer(view, Runnable::run);
    view.setRenderer(new GLSurfaceView.Renderer() {
      @Override
      public void onSurfaceCreated(GL10 gl, EGLConfig config) {
        renderer.onSurfaceCreated(gl, config);
      }

      @Override
      public void onSurfaceChanged(GL10 gl, int w, int h) {
        renderer.onSurfaceChanged(gl, w, h);
      }

      @Override
      public void onDrawFrame(GL10 gl) {
        long begin = System.nanoTime();
        renderer.onDrawFrame(gl);
        record(System.nanoTime() - begin);
      }
    });
    Bitmap picture = Bitmap.createBitmap(width, height / 8, Bitmap.Config.ARGB_8888);
    picture.eraseColor(0xff3366cc);
    Bitmap shadow = Bitmap.createBitmap(128, 128, Bitmap.Config.ARGB_8888);
    shadow.eraseColor(0x80000000);
    renderer.setPaper(picture, null);
    renderer.setShadow(shadow);
    Item item = new Item(0.05f, 0.4f, 0.9f, 0.125f);
    delete = lifted ? renderer.startLift(item, 0.02f, LONG) : renderer.startCrumple(item, 1f, LONG);
    view.hostDrawFrame(); // the context and the first set-up, before any measurement
    synchronized (TIMES) {
      frames = 0;
    }
    running = true;
    glLoop = new Thread(() -> {
      long n = 0;
      while (running) {
        if (lossEvery > 0 && ++n % lossEvery == 0) view.hostLoseContext();
        view.hostDrawFrame();
      }
    }, "frames");
    glLoop.start();
  }

  /** The call an app's UI thread makes at each touch move of a drag. */
  public static void continueCrumple() {
    delete.continueCrumple(0.5f, 0f, 0f, LONG);
  }

  /** Stops the frames and releases the renderer. */
  public static void stop() throws InterruptedException {
    running = false;
    glLoop.join();
    renderer.release();
    view.hostDrawFrame();
    view.hostClose();
  }

  /** The frames' times on the GL thread since the start, in nanoseconds. */
  public static long[] frameTimes() {
    synchronized (TIMES) {
      return java.util.Arrays.copyOf(frameNanos, frames);
    }
  }

  private static void record(long nanos) {
    synchronized (TIMES) {
      if (frames == frameNanos.length) frameNanos = java.util.Arrays.copyOf(frameNanos, frames * 2);
      frameNanos[frames++] = nanos;
    }
  }
}
