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
import java.util.concurrent.locks.LockSupport;
import java.util.concurrent.ThreadFactory;
import java.util.function.Consumer;
import java.util.function.Predicate;

/**
 * Host-only: drives the library as an Android {@code GLSurfaceView} renderer does. A GL
 * thread owns an offscreen context, where the set-up calls, the frame steps and the
 * events run; a separate UI thread hands over the bitmaps.
 *
 * <p>{@link #surfaceCreated()} and {@link #surfaceChanged()} are the renderer's
 * {@code onSurfaceCreated} and {@code onSurfaceChanged}; {@link #step} is one
 * {@code onDrawFrame}. Frames are numbered from 1 since the last {@link #resetFrames()}.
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
  private volatile DeleteView.Listener appListener;

  /** Starts both threads and makes a width x height context current on the GL thread. */
  public FrameDriver(int width, int height) {
    this.width = width;
    this.height = height;
    onGl(() -> {
      surface = HostGlSurface.create(width, height);
      DeleteView.setListener(this::deliver);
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

  /** Starts numbering frames from 1 again and forgets the recorded events. */
  public void resetFrames() {
    onGl(() -> {
      frameNumber = 0;
      events.clear();
    });
  }

  /** One frame step on the GL thread, read back when asked. */
  public Frame step(boolean readBack) {
    return onGl(() -> stepOnGlThread(readBack));
  }

  /**
   * Steps frames at the given rate, in real time (the library reads the monotonic clock),
   * until {@code done} holds for a frame or {@code maxFrames} have been stepped. Every
   * frame is read back and handed to {@code sink} on the GL thread.
   */
  public int play(double framesPerSecond, int maxFrames, Predicate<Frame> done,
      Consumer<Frame> sink) {
    return onGl(() -> {
      final long period = Math.round(1e9 / framesPerSecond);
      final long start = System.nanoTime();
      for (int i = 0; i < maxFrames; i++) {
        long wait = start + i * period - System.nanoTime();
        if (wait > 0) {
          LockSupport.parkNanos(wait);
        }
        Frame frame = stepOnGlThread(true);
        sink.accept(frame);
        if (done.test(frame)) {
          return i + 1;
        }
      }
      return maxFrames;
    });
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
    frameNumber++;
    stepEvents = new ArrayList<>();
    VEJNILib.deleteStep();
    byte[] rgba = readBack ? surface.readPixels() : null;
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
