package com.mox.android.visualeffect.delete;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.fail;

import android.graphics.Bitmap;
import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Delete;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import java.util.Arrays;
import java.util.EnumSet;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.BiConsumer;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The UI thread never waits for the GL thread's native work. The fixture: a real renderer in a
 * host GL view with a lifted sheet, whose GL thread is in the middle of a frame's native work
 * (this thread holds the native lock that the frame takes first, as a long set-up or frame step
 * would, and the GL thread is parked on it). Each UI call then runs to its end without ever
 * blocking or waiting; the frame runs after it.
 */
class RendererLockTest {
  private static final Item ITEM = new Item(0.25f, 0.375f, 0.5f, 0.25f);
  private static final Gesture QUICK = new Gesture(0.3f, 1f, 0.5f, 0f);

  static Stream<Arguments> calls() {
    return Stream.of(
        call("follow", (r, d) -> d.follow(0.4f, 12f, -8f)),
        call("throw from the held sheet", (r, d) -> d.continueCrumple(1f, 300f, -900f, QUICK)),
        call("restore the held sheet", (r, d) -> d.continueCrumple(0f, 0f, 0f, QUICK)),
        call("setPaper", (r, d) -> r.setPaper(picture(0xff2050d0), null)),
        call("setShadow", (r, d) -> r.setShadow(picture(0x80000000))),
        call("another lift", (r, d) -> r.startLift(ITEM, 0.1f, QUICK)),
        call("a normal delete", (r, d) -> r.startNormalDelete(ITEM, 1, 0.5f)),
        call("dismiss", (r, d) -> d.dismiss()),
        call("release", (r, d) -> r.release()));
  }

  private static Arguments call(String name, BiConsumer<PaperDeleteRenderer, Delete> call) {
    return Arguments.of(name, call);
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("calls")
  void aUiCallNeverWaitsForTheNativeWork(String name, BiConsumer<PaperDeleteRenderer, Delete> call)
      throws Exception {
    GLSurfaceView view = new GLSurfaceView(64, 96);
    PaperDeleteRenderer renderer = new PaperDeleteRenderer(view, Runnable::run);
    view.setRenderer(renderer);
    ExecutorService glTurns = Executors.newSingleThreadExecutor();
    try {
      renderer.setPaper(picture(0xffd02020), null);
      renderer.setShadow(picture(0x80000000));
      Delete lifted = renderer.startLift(ITEM, 0.1f, QUICK);
      view.hostDrawFrame(); // the set-up: the sheet is held
      view.requestRender();
      Future<Boolean> frame;
      SharedEffect.NATIVE.lock();
      try {
        frame = glTurns.submit(view::hostDrawFrame);
        while (!SharedEffect.NATIVE.hasQueuedThreads()) {
          Thread.onSpinWait(); // until the GL thread's frame waits for its native work
        }
        AtomicInteger phase = new AtomicInteger(); // 1 during the call, 2 after it
        Thread ui = new Thread(() -> {
          phase.set(1);
          call.accept(renderer, lifted);
          phase.set(2);
        }, "UI");
        ui.start();
        while (phase.get() < 2 && ui.isAlive()) {
          // Only the call itself counts: a thread's start and end may wait on its thread group.
          Thread.State state = ui.getState();
          if (phase.get() == 1 && EnumSet.of(Thread.State.BLOCKED, Thread.State.WAITING, Thread.State.TIMED_WAITING).contains(state)) {
            StackTraceElement[] at = ui.getStackTrace();
            if (phase.get() == 1) fail(name + " waits: " + state + " at " + Arrays.toString(at));
          }
          Thread.onSpinWait();
        }
        ui.join();
        assertEquals(2, phase.get(), name + " ran to its end");
      } finally {
        SharedEffect.NATIVE.unlock();
        SharedEffect.destroyIfPending();
      }
      frame.get(); // and the frame then runs
    } finally {
      renderer.release();
      glTurns.submit(view::hostDrawFrame).get();
      glTurns.shutdown();
      view.hostClose();
    }
  }

  private static Bitmap picture(int color) {
    Bitmap b = Bitmap.createBitmap(16, 8, Bitmap.Config.ARGB_8888);
    b.eraseColor(color);
    return b;
  }
}
