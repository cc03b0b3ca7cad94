package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import android.opengl.GLSurfaceView;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import javax.microedition.khronos.egl.EGL10;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.egl.EGLContext;
import javax.microedition.khronos.egl.EGLDisplay;
import javax.microedition.khronos.opengles.GL10;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The host GLSurfaceView turns its GL thread as the platform's does, seen by a recording renderer. */
class GLSurfaceViewTest {
  /** Records the callbacks, and the queued events, in the order the GL thread runs them. */
  private static final class Recorder implements GLSurfaceView.Renderer {
    final List<String> calls = new ArrayList<>();

    @Override
    public void onSurfaceCreated(GL10 gl, EGLConfig config) {
      calls.add("created");
    }

    @Override
    public void onSurfaceChanged(GL10 gl, int width, int height) {
      calls.add("changed " + width + "x" + height);
    }

    @Override
    public void onDrawFrame(GL10 gl) {
      calls.add("draw");
    }
  }

  static Stream<Arguments> turns() {
    Consumer<GLSurfaceView> nothing = v -> {};
    return Stream.of(
        Arguments.of("continuous: a frame every turn", nothing, List.of("draw", "draw")),
        Arguments.of("when-dirty: no frame unless asked",
            (Consumer<GLSurfaceView>) v -> v.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY), List.of()),
        Arguments.of("when-dirty: one frame per request", (Consumer<GLSurfaceView>) v -> {
          v.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
          v.requestRender();
          v.requestRender();
        }, List.of("draw")),
        Arguments.of("queued events run before the frame, also in when-dirty mode", (Consumer<GLSurfaceView>) v -> {
          v.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
          v.queueEvent(() -> v.requestRender()); // an event that asks for a frame gets it in the same turn
        }, List.of("draw")),
        Arguments.of("paused: no frame, events still run", (Consumer<GLSurfaceView>) v -> {
          v.onPause();
          v.queueEvent(() -> {});
        }, List.of()),
        Arguments.of("resumed after a pause that kept the context: a new EGL surface only",
            (Consumer<GLSurfaceView>) v -> {
              v.setPreserveEGLContextOnPause(true);
              v.onPause();
              v.onResume();
              v.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
            }, List.of("changed 8x6", "draw")),
        Arguments.of("resumed after a pause that lost the context: everything anew", (Consumer<GLSurfaceView>) v -> {
          v.onPause();
          v.onResume();
          v.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
        }, List.of("created", "changed 8x6", "draw")),
        Arguments.of("a lost context, in continuous mode", (Consumer<GLSurfaceView>) GLSurfaceView::hostLoseContext,
            List.of("created", "changed 8x6", "draw", "draw")),
        Arguments.of("a lost context, in when-dirty mode: nothing until asked", (Consumer<GLSurfaceView>) v -> {
          v.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
          v.hostLoseContext();
        }, List.of()),
        Arguments.of("the window's surface destroyed: no frame", (Consumer<GLSurfaceView>) GLSurfaceView::hostSurfaceDestroyed,
            List.of()),
        Arguments.of("the window's surface made again: the kept context, a frame", (Consumer<GLSurfaceView>) v -> {
          v.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
          v.hostSurfaceDestroyed();
          v.hostSurfaceCreated();
        }, List.of("changed 8x6", "draw")));
  }

  /** After a first frame (created, changed, draw), the setting, then two turns of the GL thread. */
  @ParameterizedTest(name = "{0}")
  @MethodSource("turns")
  void theGlThreadTurnsAsOnADevice(String name, Consumer<GLSurfaceView> setting, List<String> expected) {
    GLSurfaceView view = new GLSurfaceView(8, 6);
    Recorder recorder = new Recorder();
    view.setRenderer(recorder);
    try {
      view.hostDrawFrame();
      assertEquals(List.of("created", "changed 8x6", "draw"), recorder.calls, "the first frame");
      recorder.calls.clear();
      setting.accept(view);
      view.hostDrawFrame();
      view.hostDrawFrame();
      assertEquals(expected, recorder.calls);
    } finally {
      view.hostClose();
    }
  }

  @Test
  void eachViewHasItsOwnGlThreadAndContext() {
    GLSurfaceView a = new GLSurfaceView(8, 6);
    GLSurfaceView b = new GLSurfaceView(4, 4);
    try {
      a.setRenderer(new Recorder());
      b.setRenderer(new Recorder());
      a.hostDrawFrame();
      b.hostDrawFrame();
      String threadA = a.hostOnGlThread(() -> Thread.currentThread().getName() + Thread.currentThread().getId());
      String threadB = b.hostOnGlThread(() -> Thread.currentThread().getName() + Thread.currentThread().getId());
      assertEquals(false, threadA.equals(threadB));
      assertEquals(8 * 6 * 4, a.hostReadPixels().length);
      assertEquals(4 * 4 * 4, b.hostReadPixels().length);
    } finally {
      a.hostClose();
      b.hostClose();
    }
  }

  @Test
  void aContextFactoryMakesAndDestroysEachContextOnTheGlThread() {
    GLSurfaceView view = new GLSurfaceView(8, 6);
    List<String> calls = new ArrayList<>();
    view.setEGLContextFactory(new GLSurfaceView.EGLContextFactory() {
      @Override
      public EGLContext createContext(EGL10 egl, EGLDisplay display, EGLConfig eglConfig) {
        calls.add("create on " + Thread.currentThread().getName());
        return egl.eglCreateContext(display, eglConfig, EGL10.EGL_NO_CONTEXT, null);
      }

      @Override
      public void destroyContext(EGL10 egl, EGLDisplay display, EGLContext context) {
        calls.add("destroy on " + Thread.currentThread().getName() + ": " + egl.eglDestroyContext(display, context));
      }
    });
    Recorder recorder = new Recorder();
    view.setRenderer(recorder);
    try {
      view.hostDrawFrame();
      view.onPause(); // the context goes with the pause
      view.onResume();
      view.hostDrawFrame();
      view.hostLoseContext();
      view.hostDrawFrame();
    } finally {
      view.hostClose();
    }
    List<String> once = List.of("create on GLThread", "destroy on GLThread: true");
    assertEquals(Stream.of(once, once, once).flatMap(List::stream).toList(), calls);
    assertEquals(3, recorder.calls.stream().filter("created"::equals).count(), "a new context each time");
  }

  @Test
  void theCallsThatNeedARendererRefuseToComeBeforeIt() {
    GLSurfaceView view = new GLSurfaceView(8, 6);
    try {
      assertThrows(IllegalStateException.class, () -> view.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY));
      assertThrows(IllegalStateException.class, view::requestRender);
      assertThrows(IllegalStateException.class, () -> view.queueEvent(() -> {}));
      view.setRenderer(new Recorder());
      assertThrows(IllegalStateException.class, () -> view.setEGLContextClientVersion(2));
      assertThrows(IllegalStateException.class, () -> view.setEGLContextFactory(null));
      assertThrows(IllegalArgumentException.class, () -> view.setRenderMode(2));
    } finally {
      view.hostClose();
    }
  }
}
