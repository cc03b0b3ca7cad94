package com.mox.android.visualeffect.delete;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import android.graphics.Bitmap;
import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Delete;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.HostClock;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Executor;
import java.util.function.BiFunction;
import java.util.function.Predicate;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * One event followed from the library's frame step to the app's callback, as the package's
 * documentation lays the route out: a real renderer in a host GL view, the real library, and a
 * listener executor that keeps what reaches it until the test runs it. Each check names the
 * link that failed.
 */
class EventRouteTest {
  private static final Item ITEM = new Item(0.25f, 0.375f, 0.5f, 0.25f);
  private static final Gesture QUICK = new Gesture(0.2f, 1f, 0.2f, 0f);
  private static long now = 2_000_000;

  /** How a case starts its delete, given the delete's own listener or null. */
  private interface Starter extends BiFunction<PaperDeleteRenderer, PaperDeleteListener, Delete> {}

  static Stream<Arguments> routes() {
    Starter crumple = (r, own) -> r.startCrumple(ITEM, 0.5f, QUICK, own);
    Starter normal = (r, own) -> r.startNormalDelete(ITEM, 2, 0.2f, own);
    Predicate<Delete> rests = d -> !d.ended && d.shown && d.running == null && d.restFraction == 0.5f;
    Predicate<Delete> ended = d -> d.ended;
    return Stream.of(
        Arguments.of("event 3 to the delete's own listener", crumple, true, rests, List.of(1, 3)),
        Arguments.of("event 3 to the renderer's listener", crumple, false, rests, List.of(1, 3)),
        Arguments.of("event 2 to the delete's own listener", normal, true, ended, List.of(1, 2)));
  }

  @AfterAll
  static void realClock() {
    HostClock.useReal();
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("routes")
  void anEventTakesItsRouteFromTheFrameStepToTheCallback(String name, Starter start, boolean ownListener,
      Predicate<Delete> tookTheEvent, List<Integer> expected) {
    GLSurfaceView view = new GLSurfaceView(64, 96);
    Kept ui = new Kept();
    PaperDeleteRenderer renderer = new PaperDeleteRenderer(view, ui);
    view.setRenderer(renderer);
    try {
      Heard own = new Heard();
      Heard renderers = new Heard();
      renderer.setListener(renderers);
      Bitmap paper = Bitmap.createBitmap(16, 8, Bitmap.Config.ARGB_8888);
      paper.eraseColor(0xffd02020);
      renderer.setPaper(paper, null);
      Delete delete = start.apply(renderer, ownListener ? own : null);
      Heard hearer = ownListener ? own : renderers;
      Heard other = ownListener ? renderers : own;

      for (int i = 0; i < 300 && !tookTheEvent.test(delete); i++) {
        now += 16;
        HostClock.setVirtualMilliseconds(now);
        view.hostDrawFrame();
      }
      assertTrue(delete.shown, name + ": event 1 never reached the delete (library step -> "
          + "DeleteView.callbackFromNative -> SharedEffect's router -> InstanceSheet -> Delete.applyEventLocked)");
      assertTrue(tookTheEvent.test(delete), name + ": the delete took event 1 but not its last event "
          + "(InstanceSheet's step events -> Delete.applyEventLocked): ended " + delete.ended + ", running "
          + (delete.running != null) + ", resting at " + delete.restFraction);
      assertEquals(expected.size(), ui.tasks.size(), name + ": the delete took its events, but not that many "
          + "reached the listener executor (Delete.post -> EventOutbox.deliver -> executor)");
      assertEquals(List.of(), hearer.codes, name + ": a listener ran before its executor ran the delivery");

      ui.runAll();
      assertEquals(expected, hearer.codes, name + ": the executor ran the deliveries, but the listener did not "
          + "hear them, in order (EventOutbox's delivery -> Delete.listener() -> the callback of the code)");
      assertEquals(List.of(), other.codes, name + ": the deliveries reached another listener (Delete.listener())");
    } finally {
      renderer.release();
      view.hostDrawFrame(); // runs the release: no instance is left for the next case
      view.hostClose();
    }
  }

  /** A listener executor that keeps its tasks until the test runs them, as a UI thread's queue. */
  private static final class Kept implements Executor {
    final List<Runnable> tasks = new ArrayList<>();

    @Override
    public synchronized void execute(Runnable task) {
      tasks.add(task);
    }

    void runAll() {
      List<Runnable> now;
      synchronized (this) {
        now = new ArrayList<>(tasks);
        tasks.clear();
      }
      now.forEach(Runnable::run);
    }
  }

  /** The event codes one listener hears. */
  private static final class Heard implements PaperDeleteListener {
    final List<Integer> codes = new ArrayList<>();

    @Override
    public void onSheetShown() {
      codes.add(DeleteView.EVENT_FIFTH_FRAME);
    }

    @Override
    public void onDeleted() {
      codes.add(DeleteView.EVENT_DELETED);
    }

    @Override
    public void onCrumpleStopped() {
      codes.add(DeleteView.EVENT_CRUMPLE_STOPPED);
    }

    @Override
    public void onRestoredOrThrown() {
      codes.add(DeleteView.EVENT_RESTORED_OR_THROWN);
    }
  }
}
