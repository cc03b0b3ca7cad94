package com.mox.android.visualeffect.host;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.delete.DeleteView;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.ThreadFactory;
import java.util.function.Consumer;
import java.util.function.Predicate;
import java.util.function.Supplier;

/**
 * Host-only: drives the library as an Android {@code GLSurfaceView} renderer does. A GL
 * thread owns an offscreen context, where the set-up calls, the frame steps and the
 * events run; a separate UI thread hands over the bitmaps.
 *
 * <p>{@link #surfaceCreated()} and {@link #surfaceChanged()} are the renderer's
 * {@code onSurfaceCreated} and {@code onSurfaceChanged}; {@link #step} is one
 * {@code onDrawFrame}. Frames are numbered from 1 since the last {@link #resetFrames()}.
 *
 * <p>Time is virtual (the host clock, {@link HostClock}): frame n since the last reset is
 * stepped at exactly (n - 1) / fps seconds, whatever the machine's speed, and the calls
 * made between two frames see the time of the next frame. So the same calls give the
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
  private final ExecutorService glThread = Executors.newSingleThreadExecutor(named("GLThread"));
  private final ExecutorService uiThread = Executors.newSingleThreadExecutor(named("UI"));
  private final List<Event> events = new ArrayList<>(); // GL thread only
  private HostGlSurface surface; // GL thread only
  private int frameNumber; // GL thread only
  private List<Integer> stepEvents = new ArrayList<>(); // GL thread only
  private final VirtualTime time = new VirtualTime(); // GL thread only
  private long renderNanos; // GL thread only
  private volatile DeleteView.Listener appListener;

  /** Starts both threads and makes a width x height context current on the GL thread. */
  public FrameDriver(int width, int height) {
    this.width = width;
    this.height = height;
    onGl(() -> {
      surface = HostGlSurface.create(width, height);
      DeleteView.setListener(this::deliver);
      time.show();
    });
  }

  public int width() {
    return width;
  }

  public int height() {
    return height;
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
    onGl(() -> {
      frameNumber = 0;
      events.clear();
      renderNanos = 0;
      time.startOnNextSecond();
    });
  }

  /** One frame step on the GL thread, read back when asked. */
  public Frame step(boolean readBack) {
    return onGl(() -> stepOnGlThread(readBack));
  }

  /**
   * Steps frames at the given rate until {@code done} holds for a frame or
   * {@code maxFrames} have been stepped. Every frame is read back into a new array and
   * handed to {@code sink} on the GL thread.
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
    return onGl(() -> {
      time.setRate(framesPerSecond);
      for (int i = 0; i < maxFrames; i++) {
        byte[] rgba = buffers.get();
        Frame frame = stepOnGlThread(rgba);
        sink.accept(frame);
        if (done.test(frame)) {
          return i + 1;
        }
      }
      return maxFrames;
    });
  }

  /**
   * Nanoseconds that the GL thread spent in frame steps and read-backs since the last
   * {@link #resetFrames()}: the cost of rendering alone.
   */
  public long renderNanos() {
    return onGl(() -> renderNanos);
  }

  /** The events recorded since the last {@link #resetFrames()}, in order. */
  public List<Event> events() {
    return onGl(() -> List.copyOf(events));
  }

  /** Runs on the GL thread and waits for it; exceptions reach the caller unchanged. */
  public void onGl(Runnable task) {
    call(glThread, () -> {
      task.run();
      return null;
    });
  }

  public <T> T onGl(Callable<T> task) {
    return call(glThread, task);
  }

  /** Runs on the UI thread and waits for it. */
  public void onUi(Runnable task) {
    call(uiThread, () -> {
      task.run();
      return null;
    });
  }

  /** Runs on the UI thread without waiting. */
  public Future<?> onUiLater(Runnable task) {
    return uiThread.submit(task);
  }

  /** Destroys the instance (as the app's teardown does) and the context, then the threads. */
  @Override
  public void close() {
    try {
      onGl(() -> {
        VEJNILib.deleteDestroy();
        DeleteView.setListener(null);
        HostClock.useReal();
        if (surface != null) {
          surface.close();
          surface = null;
        }
      });
    } finally {
      glThread.shutdown();
      uiThread.shutdown();
    }
  }

  private Frame stepOnGlThread(boolean readBack) {
    return stepOnGlThread(readBack ? new byte[width * height * 4] : null);
  }

  // One frame at the time of the frame; the clock then moves on to the next frame's time.
  private Frame stepOnGlThread(byte[] rgba) {
    frameNumber++;
    stepEvents = new ArrayList<>();
    long start = System.nanoTime();
    VEJNILib.deleteStep();
    if (rgba != null) {
      surface.readPixels(rgba);
    }
    renderNanos += System.nanoTime() - start;
    time.nextFrame();
    return new Frame(frameNumber, rgba, List.copyOf(stepEvents));
  }

  // Runs on the GL thread, inside deleteStep.
  private void deliver(int code) {
    events.add(new Event(frameNumber, code));
    stepEvents.add(code);
    DeleteView.Listener listener = appListener;
    if (listener != null) {
      listener.onDeleteEvent(code);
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

  private static <T> T call(ExecutorService thread, Callable<T> task) {
    Future<T> result = thread.submit(task);
    try {
      return result.get();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new IllegalStateException("interrupted while waiting for " + thread, e);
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

  private static ThreadFactory named(String name) {
    return task -> {
      Thread thread = new Thread(task, name);
      thread.setDaemon(true);
      return thread;
    };
  }
}
