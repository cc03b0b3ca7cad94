package android.opengl;

import com.mox.android.visualeffect.host.HostGlSurface;
import java.util.ArrayDeque;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Host-only stand-in for Android's {@code GLSurfaceView}: the {@link Renderer} interface,
 * {@link #queueEvent}, {@link #onPause} and {@link #onResume} as on a device, over an
 * offscreen Mesa context ({@link HostGlSurface}) of a fixed size on a GL thread of its own.
 *
 * <p>Unlike a device, it never draws on its own: each frame is one {@link #hostDrawFrame()}
 * call, so that tests and tools step frames one at a time. A frame runs as Android's GL
 * thread runs one: first the queued events, then, if there is no context (the first frame,
 * or the first after {@link #onResume}), a new context with {@code onSurfaceCreated} and
 * {@code onSurfaceChanged}, then {@code onDrawFrame}. Queued events run even while paused,
 * without a context, as on a device.
 *
 * <p>Host-only API: the size constructor and the methods named {@code host...}.
 */
public class GLSurfaceView {
  /** What draws into the surface; every callback runs on the GL thread. */
  public interface Renderer {
    void onSurfaceCreated(GL10 gl, EGLConfig config);

    void onSurfaceChanged(GL10 gl, int width, int height);

    void onDrawFrame(GL10 gl);
  }

  private final int width;
  private final int height;
  private final ExecutorService glThread = Executors.newSingleThreadExecutor(task -> {
    Thread thread = new Thread(task, "GLThread");
    thread.setDaemon(true);
    return thread;
  });
  private final ArrayDeque<Runnable> events = new ArrayDeque<>(); // guarded by itself
  private volatile Renderer renderer;
  private HostGlSurface surface; // GL thread only
  private boolean paused; // GL thread only

  /** Host-only: a view whose surface is width x height pixels. */
  public GLSurfaceView(int width, int height) {
    if (width <= 0 || height <= 0) {
      throw new IllegalArgumentException("surface size must be positive: " + width + "x" + height);
    }
    this.width = width;
    this.height = height;
  }

  /** Sets the renderer, once, as on a device. */
  public void setRenderer(Renderer renderer) {
    if (this.renderer != null) {
      throw new IllegalStateException("setRenderer has already been called for this instance.");
    }
    this.renderer = renderer;
  }

  /**
   * Queues a task for the GL thread; it runs at the start of the next frame. Any thread,
   * once the renderer is set (a device has no GL thread before that and fails too).
   */
  public void queueEvent(Runnable r) {
    if (r == null) {
      throw new IllegalArgumentException("r must not be null");
    }
    if (renderer == null) {
      throw new IllegalStateException("setRenderer has not been called");
    }
    synchronized (events) {
      events.add(r);
    }
  }

  /** Stops drawing and loses the GL context, as a device does by default. */
  public void onPause() {
    hostOnGlThread(() -> {
      paused = true;
      closeSurface();
      return null;
    });
  }

  /** Resumes drawing; the next frame creates a new context. */
  public void onResume() {
    hostOnGlThread(() -> {
      paused = false;
      return null;
    });
  }

  /**
   * Host-only: one frame on the GL thread, waited for. Exceptions of the renderer or of an
   * event reach the caller. While paused only the queued events run.
   */
  public void hostDrawFrame() {
    hostOnGlThread(() -> {
      runEvents();
      if (paused) {
        return null;
      }
      Renderer r = renderer;
      if (r == null) {
        throw new IllegalStateException("setRenderer has not been called");
      }
      if (surface == null) {
        surface = HostGlSurface.create(width, height);
        r.onSurfaceCreated(null, null);
        r.onSurfaceChanged(null, width, height);
      }
      r.onDrawFrame(null);
      return null;
    });
  }

  /** Host-only: the last frame as RGBA bytes (premultiplied), top row first. */
  public byte[] hostReadPixels() {
    byte[] rgba = new byte[width * height * 4];
    hostReadPixels(rgba);
    return rgba;
  }

  /**
   * Host-only: the last frame into rgba (width x height x 4 bytes), so that a tool reading
   * every frame can reuse its arrays.
   */
  public void hostReadPixels(byte[] rgba) {
    hostReadPixels(rgba, false);
  }

  /** Host-only: as {@link #hostReadPixels(byte[])}, rows from the bottom when asked, as GL reads them. */
  public void hostReadPixels(byte[] rgba, boolean bottomRowFirst) {
    hostOnGlThread(() -> {
      if (surface == null) {
        throw new IllegalStateException("no surface: draw a frame first, and not while paused");
      }
      surface.readPixels(rgba, bottomRowFirst);
      return null;
    });
  }

  /** Host-only: runs a task on the GL thread, with the context current if there is one. */
  public <T> T hostOnGlThread(Callable<T> task) {
    Future<T> result = glThread.submit(task);
    try {
      return result.get();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new IllegalStateException("interrupted while waiting for the GL thread", e);
    } catch (ExecutionException e) {
      Throwable cause = e.getCause();
      if (cause instanceof RuntimeException) {
        throw (RuntimeException) cause;
      }
      if (cause instanceof Error) {
        throw (Error) cause;
      }
      throw new IllegalStateException(cause);
    }
  }

  /** Host-only: destroys the context and ends the GL thread; queued events are dropped. */
  public void hostClose() {
    try {
      hostOnGlThread(() -> {
        closeSurface();
        return null;
      });
    } finally {
      glThread.shutdown();
    }
  }

  private void runEvents() {
    while (true) {
      Runnable event;
      synchronized (events) {
        event = events.poll();
      }
      if (event == null) {
        return;
      }
      event.run();
    }
  }

  private void closeSurface() {
    if (surface != null) {
      surface.close();
      surface = null;
    }
  }
}
