package com.mox.android.visualeffect.host;

import android.graphics.Bitmap;
import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.delete.DeleteView;
import com.mox.android.visualeffect.delete.PaperDeleteListener;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.function.Consumer;
import java.util.function.Predicate;
import java.util.function.Supplier;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Host-only: steps the frames of a renderer in the host {@link GLSurfaceView} on a
 * virtual clock, reads them back and records each event with the frame it arrived in. A
 * separate UI thread hands over bitmaps.
 *
 * <p>It drives either the app's own renderer, {@link PaperDeleteRenderer}
 * ({@link #ofRenderer}: the preview, exactly as an app runs the effect), or the nine
 * natives directly ({@link #FrameDriver(int, int)}: the tests of the entry points, which
 * make the set-up calls themselves; {@link #surfaceCreated()} and {@link #surfaceChanged()}
 * are then a renderer's {@code onSurfaceCreated} and {@code onSurfaceChanged}, and each
 * frame is one {@code deleteStep}). Frames are numbered from 1 since the last
 * {@link #resetFrames()}. Each frame is one turn of the view's GL thread
 * ({@link GLSurfaceView#hostDrawFrame()}): the app's renderer draws in it only when the
 * view would draw (while an animation runs, and once after it ends); otherwise the frame
 * shows what was drawn last, as a screen does.
 *
 * <p>Time is virtual (the host clock, {@link HostClock}): frame n since the last reset is
 * stepped at exactly (n - 1) / fps seconds, whatever the machine's speed, and what is
 * done between two frames (the set-up calls, and the renderer's requests, whose native calls
 * run at the start of the next frame) sees the time of the next frame. So the same calls give the
 * same frames and the same event frames on every run. The frame rate is that of the last
 * {@link #play} (60 before any); a new rate counts on from the next frame's time.
 */
public final class FrameDriver implements AutoCloseable {
  /** An event code delivered during the step of the given frame. */
  public record Event(int frame, int code) {}

  /** One stepped frame: its number, its pixels (RGBA, premultiplied, top row first, or
   * null when not read back) and the events delivered while it was stepped. */
  public record Frame(int number, byte[] rgba, List<Integer> events) {}

  private final int width;
  private final int height;
  private final GLSurfaceView view;
  private final PaperDeleteRenderer renderer; // null while the natives are driven directly
  private final ExecutorService uiThread = Executors.newSingleThreadExecutor(task -> {
    Thread thread = new Thread(task, "UI");
    thread.setDaemon(true);
    return thread;
  });
  // Used by the thread that steps frames and, during a frame, by the GL thread: the
  // view's frame calls wait for the GL thread, which hands them over.
  private final List<Event> events = new ArrayList<>();
  private final VirtualTime time = new VirtualTime();
  private int frameNumber;
  private List<Integer> stepEvents = new ArrayList<>();
  private long renderNanos;
  private volatile DeleteView.Listener appListener;

  /**
   * Drives the natives directly: a width x height context is current on the GL thread
   * at once, and each frame is one {@code deleteStep}.
   */
  public FrameDriver(int width, int height) {
    this(width, height, false);
  }

  /**
   * Drives the app's renderer in a width x height view; its events are heard on the GL
   * thread, inside the frame that delivers them. The context, {@code onSurfaceCreated}
   * and {@code onSurfaceChanged} come with the first frame, as on a device.
   */
  public static FrameDriver ofRenderer(int width, int height) {
    return new FrameDriver(width, height, true);
  }

  private FrameDriver(int width, int height, boolean app) {
    this.width = width;
    this.height = height;
    this.view = new GLSurfaceView(width, height);
    time.show();
    if (app) {
      renderer = new PaperDeleteRenderer(view, Runnable::run);
      renderer.setListener(new Recorder());
      view.setRenderer(renderer);
    } else {
      renderer = null;
      Natives natives = new Natives();
      view.setRenderer(natives);
      view.hostDrawFrame(); // the context; nothing is stepped yet
      onGl(() -> {
        DeleteView.setListener(this::deliver);
        natives.stepping = true;
      });
    }
  }

  public int width() {
    return width;
  }

  public int height() {
    return height;
  }

  /** The app's renderer, to make its requests on; only for {@link #ofRenderer}. */
  public PaperDeleteRenderer renderer() {
    if (renderer == null) {
      throw new IllegalStateException("this driver drives the natives directly");
    }
    return renderer;
  }

  /** A listener of the app's that hears each event after the driver has recorded it. */
  public void setAppListener(DeleteView.Listener listener) {
    appListener = listener;
  }

  /** The renderer's onSurfaceCreated: creates the instance and its GL resources. */
  public void surfaceCreated() {
    onGl(() -> {
      VEJNILib.deleteNewLib();
      VEJNILib.deleteInitialize();
    });
  }

  /** The renderer's onSurfaceChanged with the surface's size. */
  public void surfaceChanged() {
    onGl(() -> VEJNILib.deleteInitView(width, height, 0f, 0f, 0f));
  }

  /** Hands the paper (and optional back) picture and the shadow over from the UI thread. */
  public void handOverBitmaps(Bitmap front, Bitmap back, Bitmap shadow) {
    onUi(() -> {
      VEJNILib.deleteSetPaperTexture(front, back);
      VEJNILib.deleteSetShadowTexture(shadow);
    });
  }

  /**
   * Starts numbering frames from 1 again, forgets the recorded events and the render
   * time, and starts the time of frame 1 on a whole second, so that what follows does not
   * depend on what came before.
   */
  public void resetFrames() {
    frameNumber = 0;
    events.clear();
    renderNanos = 0;
    time.startOnNextSecond();
  }

  /** One frame, read back when asked. */
  public Frame step(boolean readBack) {
    return stepFrame(readBack ? new byte[width * height * 4] : null);
  }

  /**
   * Steps frames at the given rate until {@code done} holds for a frame or
   * {@code maxFrames} have been stepped. Every frame is read back into a new array and
   * handed to {@code sink}.
   */
  public int play(int framesPerSecond, int maxFrames, Predicate<Frame> done, Consumer<Frame> sink) {
    return play(framesPerSecond, maxFrames, done, () -> new byte[width * height * 4], sink);
  }

  /**
   * As {@link #play(int, int, Predicate, Consumer)}, each frame read back into an array of
   * width x height x 4 bytes from {@code buffers} (which may block, to hold rendering
   * back until the sink has caught up).
   */
  public int play(int framesPerSecond, int maxFrames, Predicate<Frame> done, Supplier<byte[]> buffers,
      Consumer<Frame> sink) {
    if (framesPerSecond < 1) {
      throw new IllegalArgumentException("frames per second must be at least 1: " + framesPerSecond);
    }
    time.setRate(framesPerSecond);
    for (int i = 0; i < maxFrames; i++) {
      Frame frame = stepFrame(buffers.get());
      sink.accept(frame);
      if (done.test(frame)) {
        return i + 1;
      }
    }
    return maxFrames;
  }

  /**
   * Nanoseconds spent in frame steps and read-backs since the last
   * {@link #resetFrames()}: the cost of rendering alone.
   */
  public long renderNanos() {
    return renderNanos;
  }

  /** The events recorded since the last {@link #resetFrames()}, in order. */
  public List<Event> events() {
    return List.copyOf(events);
  }

  /** Runs on the GL thread and waits for it; exceptions reach the caller unchanged. */
  public void onGl(Runnable task) {
    view.hostOnGlThread(() -> {
      task.run();
      return null;
    });
  }

  public <T> T onGl(Callable<T> task) {
    return view.hostOnGlThread(task);
  }

  /** Runs on the UI thread and waits for it. */
  public void onUi(Runnable task) {
    Future<?> result = onUiLater(task);
    try {
      result.get();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new IllegalStateException("interrupted while waiting for the UI thread", e);
    } catch (ExecutionException e) {
      Throwable cause = e.getCause();
      if (cause instanceof RuntimeException runtime) {
        throw runtime;
      }
      if (cause instanceof Error error) {
        throw error;
      }
      throw new IllegalStateException(cause);
    }
  }

  /** Runs on the UI thread without waiting. */
  public Future<?> onUiLater(Runnable task) {
    return uiThread.submit(task);
  }

  /**
   * Destroys the instance (as the app's teardown does: the renderer's release, or
   * deleteDestroy), then the context and the threads, and gives the clock back to real
   * time.
   */
  @Override
  public void close() {
    try {
      if (renderer != null) {
        renderer.release();
        view.hostDrawFrame(); // the last frame that release asks for: a clear
      } else {
        onGl(() -> {
          VEJNILib.deleteDestroy();
          DeleteView.setListener(null);
        });
      }
    } finally {
      HostClock.useReal();
      view.hostClose();
      uiThread.shutdown();
    }
  }

  // One frame at the time of the frame; the clock then moves on to the next frame's time.
  private Frame stepFrame(byte[] rgba) {
    frameNumber++;
    stepEvents = new ArrayList<>();
    long start = System.nanoTime();
    view.hostDrawFrame();
    if (rgba != null) {
      view.hostReadPixels(rgba);
    }
    renderNanos += System.nanoTime() - start;
    time.nextFrame();
    return new Frame(frameNumber, rgba, List.copyOf(stepEvents));
  }

  // Runs on the GL thread, inside the frame's step.
  private void deliver(int code) {
    events.add(new Event(frameNumber, code));
    stepEvents.add(code);
    DeleteView.Listener listener = appListener;
    if (listener != null) {
      listener.onDeleteEvent(code);
    }
  }

  /** A renderer that is only the natives' frame step, for tests that make the set-up calls. */
  private static final class Natives implements GLSurfaceView.Renderer {
    boolean stepping; // GL thread only

    @Override
    public void onSurfaceCreated(GL10 gl, EGLConfig config) {}

    @Override
    public void onSurfaceChanged(GL10 gl, int width, int height) {}

    @Override
    public void onDrawFrame(GL10 gl) {
      if (stepping) {
        VEJNILib.deleteStep();
      }
    }
  }

  /** The app renderer's events as their codes. */
  private final class Recorder implements PaperDeleteListener {
    @Override
    public void onSheetShown() {
      deliver(DeleteView.EVENT_FIFTH_FRAME);
    }

    @Override
    public void onDeleted() {
      deliver(DeleteView.EVENT_DELETED);
    }

    @Override
    public void onCrumpleStopped() {
      deliver(DeleteView.EVENT_CRUMPLE_STOPPED);
    }

    @Override
    public void onRestoredOrThrown() {
      deliver(DeleteView.EVENT_RESTORED_OR_THROWN);
    }
  }

  /**
   * The virtual time of the frames: frame i of a run at a rate (i from 0) is at
   * origin + floor(i x 1000 / rate) milliseconds, exact whatever the rate, never going back.
   */
  private static final class VirtualTime {
    private long originMs;
    private int rate = 60;
    private long frames; // stepped since the origin

    long nowMs() {
      return originMs + frames * 1000 / rate;
    }

    void nextFrame() {
      frames++;
      show();
    }

    // A new rate counts on from the next frame's time.
    void setRate(int framesPerSecond) {
      if (framesPerSecond != rate) {
        originMs = nowMs();
        frames = 0;
        rate = framesPerSecond;
      }
    }

    void startOnNextSecond() {
      originMs = (nowMs() / 1000 + 1) * 1000;
      frames = 0;
      show();
    }

    void show() {
      HostClock.setVirtualMilliseconds(nowMs());
    }
  }
}
