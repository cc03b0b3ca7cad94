package android.opengl;

import android.view.SurfaceHolder;
import com.mox.android.visualeffect.host.HostEgl;
import com.mox.android.visualeffect.host.HostGlSurface;
import java.util.ArrayDeque;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import javax.microedition.khronos.egl.EGL10;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.egl.EGLContext;
import javax.microedition.khronos.egl.EGLDisplay;
import javax.microedition.khronos.opengles.GL10;

/**
 * Host-only stand-in for Android's {@code GLSurfaceView}, over an offscreen Mesa context
 * ({@link HostGlSurface}) of a fixed size on a GL thread of its own; every view has its own
 * thread and context, as on a device.
 *
 * <p>It models the protocol of the platform's GL thread as the {@code GLSurfaceView} and
 * {@code GLSurfaceView.Renderer} reference documentation gives it:
 * <ul>
 *   <li>Render modes ({@link #setRenderMode}): "When renderMode is RENDERMODE_CONTINUOUSLY,
 *       the renderer is called repeatedly to re-render the scene. When renderMode is
 *       RENDERMODE_WHEN_DIRTY, the renderer only rendered when the surface is created, or
 *       when requestRender is called. Defaults to RENDERMODE_CONTINUOUSLY." A
 *       {@link #requestRender} made while a frame is drawn asks for the next one; an
 *       {@link #onResume} asks for one too, as the platform's GL thread does.</li>
 *   <li>{@link #queueEvent}: "Queue a runnable to be run on the GL rendering thread." Queued
 *       events run before the next frame whatever the render mode, also while paused or
 *       without a surface, and without drawing a frame.</li>
 *   <li>{@link #onPause}: "Pause the rendering thread, optionally tearing down the EGL context
 *       depending upon the value of setPreserveEGLContextOnPause"; "If set to false, the EGL
 *       context will be released when the GLSurfaceView is paused, and recreated when the
 *       GLSurfaceView is resumed. The default is false." The EGL surface goes in either case:
 *       the first frame after {@link #onResume} calls {@code onSurfaceChanged}, and
 *       {@code onSurfaceCreated} before it only when the context is new.</li>
 *   <li>A lost context: {@code onSurfaceCreated} is "Called when the rendering thread starts
 *       and whenever the EGL context is lost", and then "all OpenGL resources associated with
 *       that context will be automatically deleted" ({@link #hostLoseContext}).</li>
 *   <li>The window's surface destroyed and created again ({@link #hostSurfaceDestroyed},
 *       {@link #hostSurfaceCreated}, what {@code SurfaceHolder.Callback} reports on a device):
 *       no frame without a surface; with it back, {@code onSurfaceChanged} and a frame, on the
 *       context that was kept.</li>
 * </ul>
 *
 * <p>Unlike a device, it never runs on its own: each turn of the GL thread is one
 * {@link #hostDrawFrame()} call, which runs the queued events and then draws a frame only
 * when the modelled view would draw one now. Tests and tools so step frames one at a time.
 *
 * <p>EGL contexts: without a factory the view makes its context itself, "with no shared
 * context and with a null attribute list"; an {@link EGLContextFactory}, set "before
 * setRenderer", makes and destroys each context of the view instead, on the GL thread, with
 * the host's {@link HostEgl} (a context may then share its GL objects with another view's).
 *
 * <p>Host-only API: the size constructor and the methods named {@code host...}. The other EGL
 * settings are recorded only: the host context is always OpenGL ES 2.0, RGBA8888 with a
 * 16-bit depth buffer.
 */
public class GLSurfaceView {
  /** The renderer is called repeatedly to re-render the scene. */
  public static final int RENDERMODE_CONTINUOUSLY = 1;
  /** The renderer is called only when the surface is created or a frame is requested. */
  public static final int RENDERMODE_WHEN_DIRTY = 0;

  /** What draws into the surface; every callback runs on the GL thread. */
  public interface Renderer {
    void onSurfaceCreated(GL10 gl, EGLConfig config);

    void onSurfaceChanged(GL10 gl, int width, int height);

    void onDrawFrame(GL10 gl);
  }

  /** Makes and destroys the view's EGL contexts; both calls come on the GL thread. */
  public interface EGLContextFactory {
    EGLContext createContext(EGL10 egl, EGLDisplay display, EGLConfig eglConfig);

    void destroyContext(EGL10 egl, EGLDisplay display, EGLContext context);
  }

  private final int width;
  private final int height;
  private final ExecutorService glThread = Executors.newSingleThreadExecutor(task -> {
    Thread thread = new Thread(task, "GLThread");
    thread.setDaemon(true);
    return thread;
  });
  private final ArrayDeque<Runnable> events = new ArrayDeque<>(); // guarded by itself
  private final Object state = new Object();
  private final SurfaceHolder holder = format -> {};
  private volatile Renderer renderer;
  private volatile EGLContextFactory contextFactory;
  // Guarded by state: what any thread may change, as the platform's GL thread manager guards it.
  private int renderMode = RENDERMODE_CONTINUOUSLY;
  private boolean requestRender = true; // the first surface asks for a frame
  private boolean preserveContextOnPause;
  private boolean contextLost;
  // GL thread only.
  private HostGlSurface surface; // the EGL context (with its pbuffer), or null
  private EGLContext factoryContext; // the context the factory made for it, or null
  private boolean haveEglSurface;
  private boolean paused;
  private boolean hasSurface = true; // the window's surface

  /** Host-only: a view whose surface is width x height pixels. */
  public GLSurfaceView(int width, int height) {
    if (width <= 0 || height <= 0) {
      throw new IllegalArgumentException("surface size must be positive: " + width + "x" + height);
    }
    this.width = width;
    this.height = height;
  }

  /** The view's width: here the surface's. */
  public int getWidth() {
    return width;
  }

  /** The view's height: here the surface's. */
  public int getHeight() {
    return height;
  }

  public SurfaceHolder getHolder() {
    return holder;
  }

  /** Recorded only: the host surface is offscreen. */
  public void setZOrderOnTop(boolean onTop) {}

  /** Recorded only: the host surface is offscreen and drawn only by {@link #hostDrawFrame()}. */
  public void setVisibility(int visibility) {}

  /**
   * Before {@link #setRenderer}, as on a device: "If this method is not called, then by
   * default a context will be created with no shared context and with a null attribute list."
   */
  public void setEGLContextFactory(EGLContextFactory factory) {
    checkNoRenderer();
    contextFactory = factory;
  }

  /** Before {@link #setRenderer}, as on a device. */
  public void setEGLContextClientVersion(int version) {
    checkNoRenderer();
  }

  /** Before {@link #setRenderer}, as on a device. */
  public void setEGLConfigChooser(int redSize, int greenSize, int blueSize, int alphaSize, int depthSize,
      int stencilSize) {
    checkNoRenderer();
  }

  public void setPreserveEGLContextOnPause(boolean preserveOnPause) {
    synchronized (state) {
      preserveContextOnPause = preserveOnPause;
    }
  }

  public boolean getPreserveEGLContextOnPause() {
    synchronized (state) {
      return preserveContextOnPause;
    }
  }

  /** Sets the renderer, once, as on a device. */
  public void setRenderer(Renderer renderer) {
    checkNoRenderer();
    this.renderer = renderer;
  }

  /** Any thread, after {@link #setRenderer}; never waits for the GL thread. */
  public void setRenderMode(int renderMode) {
    if (renderMode != RENDERMODE_WHEN_DIRTY && renderMode != RENDERMODE_CONTINUOUSLY) {
      throw new IllegalArgumentException("renderMode");
    }
    checkRenderer();
    synchronized (state) {
      this.renderMode = renderMode;
    }
  }

  public int getRenderMode() {
    synchronized (state) {
      return renderMode;
    }
  }

  /** Asks for a frame; any thread, after {@link #setRenderer}; never waits for the GL thread. */
  public void requestRender() {
    checkRenderer();
    synchronized (state) {
      requestRender = true;
    }
  }

  /**
   * Queues a task for the GL thread; it runs at the next turn, before any frame. Any thread,
   * once the renderer is set (a device has no GL thread before that and fails too).
   */
  public void queueEvent(Runnable r) {
    if (r == null) {
      throw new IllegalArgumentException("r must not be null");
    }
    checkRenderer();
    synchronized (events) {
      events.add(r);
    }
  }

  /**
   * Pauses the GL thread and waits for it, as on a device: the events queued so far run, the
   * EGL surface goes, and so does the context unless it is preserved.
   */
  public void onPause() {
    checkRenderer();
    hostOnGlThread(() -> {
      runEvents();
      paused = true;
      haveEglSurface = false;
      if (!getPreserveEGLContextOnPause()) {
        closeSurface();
      }
      return null;
    });
  }

  /** Resumes drawing and asks for a frame, which makes the context again where it went. */
  public void onResume() {
    checkRenderer();
    hostOnGlThread(() -> {
      paused = false;
      return null;
    });
    requestRender();
  }

  /**
   * Host-only: the window's surface is destroyed (a device's {@code surfaceDestroyed}): the
   * queued events run, the EGL surface goes, the context stays; no frame until it is back.
   */
  public void hostSurfaceDestroyed() {
    hostOnGlThread(() -> {
      runEvents();
      hasSurface = false;
      haveEglSurface = false;
      return null;
    });
  }

  /** Host-only: the window's surface is back, of the same size; it asks for a frame. */
  public void hostSurfaceCreated() {
    hostOnGlThread(() -> {
      hasSurface = true;
      return null;
    });
    synchronized (state) {
      requestRender = true;
    }
  }

  /**
   * Host-only: the device drops the context, as when a swap reports EGL_CONTEXT_LOST: the
   * next turn destroys it, and the next frame drawn makes a new one.
   */
  public void hostLoseContext() {
    synchronized (state) {
      contextLost = true;
    }
  }

  /**
   * Host-only: one turn of the GL thread, waited for: the queued events, then a frame if the
   * view would draw one now (not paused, a surface, and a frame asked for or continuous
   * rendering). A new context calls {@code onSurfaceCreated}, a new EGL surface
   * {@code onSurfaceChanged}, before {@code onDrawFrame}. Exceptions of the renderer or of an
   * event reach the caller.
   *
   * @return whether a frame was drawn
   */
  public boolean hostDrawFrame() {
    return hostOnGlThread(() -> {
      runEvents();
      Renderer r = renderer;
      if (r == null) {
        throw new IllegalStateException("setRenderer has not been called");
      }
      synchronized (state) {
        if (contextLost) {
          contextLost = false;
          haveEglSurface = false;
          closeSurface();
        }
        if (paused || !hasSurface || !(requestRender || renderMode == RENDERMODE_CONTINUOUSLY)) {
          return false;
        }
        requestRender = false; // a request made while this frame draws asks for the next one
      }
      boolean newContext = surface == null;
      if (newContext) {
        surface = createSurface();
      }
      boolean newSurface = !haveEglSurface;
      haveEglSurface = true;
      if (newContext) {
        r.onSurfaceCreated(null, null);
      }
      if (newSurface) {
        r.onSurfaceChanged(null, width, height);
      }
      r.onDrawFrame(null);
      GLES20.glFlush(); // a device swaps the buffers here, which flushes the frame's commands
      return true;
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
   * every frame can reuse its arrays. What was drawn last stays until the next frame, as on
   * the screen.
   */
  public void hostReadPixels(byte[] rgba) {
    hostReadPixels(rgba, false);
  }

  /** Host-only: as {@link #hostReadPixels(byte[])}, rows from the bottom when asked, as GL reads them. */
  public void hostReadPixels(byte[] rgba, boolean bottomRowFirst) {
    hostOnGlThread(() -> {
      if (surface == null) {
        throw new IllegalStateException("no context: draw a frame first, and not after it was lost");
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

  private void checkNoRenderer() {
    if (renderer != null) {
      throw new IllegalStateException("setRenderer has already been called for this instance.");
    }
  }

  private void checkRenderer() {
    if (renderer == null) {
      throw new IllegalStateException("setRenderer has not been called");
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

  /** The context, made by the factory if there is one (as the platform's EglHelper does), and its pbuffer. */
  private HostGlSurface createSurface() {
    EGLContextFactory factory = contextFactory;
    if (factory == null) {
      return HostGlSurface.create(width, height);
    }
    EGLContext context = factory.createContext(HostEgl.EGL, HostEgl.DISPLAY, null);
    if (context == null || context == EGL10.EGL_NO_CONTEXT) {
      throw new RuntimeException("createContext failed: EGL error 0x" + Integer.toHexString(HostEgl.EGL.eglGetError()));
    }
    long handle = context instanceof HostEgl.Context ? ((HostEgl.Context) context).handle() : 0;
    if (handle == 0) {
      throw new IllegalStateException("createContext returned a context that is not the host EGL's");
    }
    try {
      HostGlSurface made = HostGlSurface.create(width, height, handle);
      factoryContext = context;
      return made;
    } catch (RuntimeException e) {
      factory.destroyContext(HostEgl.EGL, HostEgl.DISPLAY, context);
      throw e;
    }
  }

  /** The surface first, then its context through the factory that made it, as on a device. */
  private void closeSurface() {
    if (surface != null) {
      surface.close();
      surface = null;
    }
    if (factoryContext != null) {
      EGLContext context = factoryContext;
      factoryContext = null;
      contextFactory.destroyContext(HostEgl.EGL, HostEgl.DISPLAY, context);
    }
  }
}
