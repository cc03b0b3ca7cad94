package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import android.graphics.Bitmap;
import android.opengl.GLSurfaceView;
import com.mox.android.visualeffect.delete.PaperDeleteListener;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Delete;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Gesture;
import com.mox.android.visualeffect.delete.PaperDeleteRenderer.Item;
import com.mox.android.visualeffect.host.HostLog;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;
import java.util.Random;
import java.util.concurrent.Executor;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.TestFactory;

/**
 * Seeded random misuse of the app's renderer, as careless apps would: one to three screens,
 * calls from the UI thread with hostile values and recycled or unusable bitmaps, stale
 * handles, frames at random times, contexts lost, paused and surfaces destroyed at random
 * frames, screens released and calls made on them afterwards. Argument errors may throw
 * {@link IllegalArgumentException} at the call, and only before the release; nothing else
 * throws, neither a call nor a frame. Every delete that settled heard its events in order
 * (event 1 at most once, before its one ending, and nothing after it), and its own only;
 * after a release its listener hears nothing but the end of the delete that the release
 * ended; once every renderer is released the library is called no more, and no static
 * field keeps a renderer, a view or a listener. -Xcheck:jni reports fail the run.
 *
 * <p>Each number a careless app can pass is tried at its bounds, one argument at a time or
 * several at once: ±0, the tiniest floats, just past the library's limits, the largest
 * floats, the infinities and NaN. What is accepted must still end within the settle.
 *
 * <p>Seeds 1 to 300 run by default, and with them the seeds that once found a fault
 * ({@link #FOUND}); {@code -Ddv.renderer.seed=N} replays one, {@code -Ddv.renderer.first}
 * and {@code -Ddv.renderer.count} pick others. Time is the virtual clock, so a seed replays
 * exactly.
 */
class RandomRendererTest {
  private static final int FIRST = Integer.getInteger("dv.renderer.first", 1);
  private static final int COUNT = Integer.getInteger("dv.renderer.count", 300);
  private static final Integer REPLAY = Integer.getInteger("dv.renderer.seed");
  /** Seeds that found a drop of 1e30 s, which never fell; kept beside the default range. */
  private static final int[] FOUND = {7000274, 7000459, 50010759, 50012876};

  @BeforeAll
  static void quietLog() {
    HostLog.capture(false);
  }

  @AfterAll
  static void restore() {
    HostLog.stop();
    AppScreen.useRealClock();
  }

  @TestFactory
  Stream<DynamicTest> sequences() {
    IntStream seeds = REPLAY != null ? IntStream.of(REPLAY)
        : IntStream.concat(IntStream.range(FIRST, FIRST + COUNT), IntStream.of(FOUND));
    return seeds.mapToObj(seed -> DynamicTest.dynamicTest("seed " + seed, () -> run(seed)));
  }

  private static void run(int seed) {
    System.out.println("renderer seed " + seed); // first, so that a crash still names it
    Sequence sequence = new Sequence(seed);
    try {
      sequence.run();
    } catch (Throwable failure) {
      throw new AssertionError("seed " + seed + " (replay with -Ddv.renderer.seed=" + seed + ") after "
          + sequence.lastCalls() + ": " + failure, failure);
    } finally {
      sequence.closeAll();
      HostLog.drain();
    }
  }

  /** What a listener throws on purpose. */
  static final class ListenerBug extends RuntimeException {
    ListenerBug() {
      super("the app's listener fails");
    }
  }

  /** One screen of the sequence and what happened to it. */
  private static final class Screen {
    final AppScreen app;
    final boolean direct; // its listeners run at once, where the event happens
    final List<Track> deletes = new ArrayList<>();
    boolean released;

    Screen(AppScreen app, boolean direct) {
      this.app = app;
      this.direct = direct;
    }
  }

  /** One delete's listener: checks each event as it is heard. */
  private static final class Track implements PaperDeleteListener {
    final Screen screen;
    final boolean throwing;
    Delete delete;
    final List<Integer> heard = new ArrayList<>();
    boolean endingOnTheWayAtRelease; // ended, its ending not yet heard, when its screen was released
    boolean endedByRelease; // not yet ended when its screen was released
    boolean startedAfterRelease;
    String fault;

    Track(Screen screen, boolean throwing) {
      this.screen = screen;
      this.throwing = throwing;
    }

    private void hear(int code) {
      boolean ended = heard.contains(2) || heard.contains(4);
      if (ended) {
        fault = fault != null ? fault : "event " + code + " after the end: " + heard;
      } else if (code == 1 && heard.contains(1)) {
        fault = fault != null ? fault : "event 1 twice";
      } else if (screen.released && !(endedByRelease && (code == 2 || code == 4))) {
        fault = fault != null ? fault : "event " + code + " after release" + (endingOnTheWayAtRelease ? " (its end was on the way)" : "");
      }
      heard.add(code);
      if (throwing) {
        throw new ListenerBug();
      }
    }

    @Override
    public void onSheetShown() {
      hear(1);
    }

    @Override
    public void onDeleted() {
      hear(2);
    }

    @Override
    public void onCrumpleStopped() {
      hear(3);
    }

    @Override
    public void onRestoredOrThrown() {
      hear(4);
    }

    boolean heardEnding() {
      return heard.contains(2) || heard.contains(4);
    }
  }

  private static final class Sequence {
    private final Random random;
    private final AppScreen.Ui ui = new AppScreen.Ui();
    private final List<Screen> screens = new ArrayList<>();
    private final List<Object> everything = new ArrayList<>(); // renderers, views, listeners
    private final Deque<String> calls = new ArrayDeque<>();

    Sequence(int seed) {
      random = new Random(seed);
    }

    void run() {
      newScreen();
      int length = 20 + random.nextInt(40);
      for (int i = 0; i < length; i++) {
        nextCall();
      }
      // Settle: what still animates ends or rests, and then no screen renders continuously.
      for (Screen s : screens) {
        for (int f = 0; f < 200 && !s.released && running(s); f++) {
          frame(s, 84);
        }
        if (!s.released) {
          assertTrue(!running(s), "a delete still animates after 20 s");
        }
      }
      uiRunAll();
      for (Screen s : screens) {
        release(s);
      }
      uiRunAll();
      HostLog.drain();
      // Every call now meets released renderers only: nothing throws, the library is left alone.
      for (int i = 0; i < 10; i++) {
        nextCall(false);
      }
      uiRunAll();
      List<String> late = HostLog.drain().stream().filter(l -> l.tag().equals("libDeleteView")).map(HostLog.Line::text)
          .toList();
      assertEquals(List.of(), late, "the library was called after every renderer's release");
      for (Screen s : screens) {
        for (Track t : s.deletes) {
          check(t);
        }
      }
      StaticReferences.assertUnreachable(everything.toArray());
    }

    private static boolean running(Screen s) {
      return s.app.view.getRenderMode() == GLSurfaceView.RENDERMODE_CONTINUOUSLY;
    }

    private void check(Track t) {
      if (t.fault != null) {
        fail(t.fault);
      }
      assertTrue(t.delete == null || t.delete.isEnded(), "a delete never ended: " + t.heard);
      long endings = t.heard.stream().filter(c -> c == 2 || c == 4).count();
      if (t.startedAfterRelease) {
        assertEquals(List.of(), t.heard, "a delete started after release");
      } else if (t.delete == null || t.endingOnTheWayAtRelease) {
        assertTrue(endings <= 1, "endings: " + t.heard);
      } else {
        assertEquals(1, endings, "one ending: " + t.heard);
      }
      int end = Math.max(t.heard.indexOf(2), t.heard.indexOf(4));
      assertTrue(end < 0 || end == t.heard.size() - 1, "events after the end: " + t.heard);
    }

    String lastCalls() {
      return String.join("; ", calls);
    }

    void closeAll() {
      for (Screen s : screens) {
        try {
          s.app.close();
        } catch (RuntimeException ignored) {
          // the failure that matters is the one already reported
        }
      }
    }

    private void nextCall() {
      nextCall(true);
    }

    private void nextCall(boolean lifecycle) {
      Screen s = screens.get(random.nextInt(screens.size()));
      switch (random.nextInt(lifecycle ? 20 : 15)) {
        case 0, 1 -> setPaper(s);
        case 2 -> call(s, "setShadow", () -> s.app.renderer.setShadow(bitmap()));
        case 3, 4 -> startNormal(s);
        case 5 -> startThrow(s);
        case 6, 7 -> startCrumple(s);
        case 8 -> continueCrumple(s);
        case 9 -> dismiss(s);
        case 10, 11, 12 -> {
          int frames = 1 + random.nextInt(20);
          record("frames x" + frames + " on " + screens.indexOf(s));
          for (int f = 0; f < frames; f++) {
            frame(s, random.nextInt(4) == 0 ? random.nextInt(400) : 0);
          }
        }
        case 13 -> uiRunAll();
        case 14 -> {
          Track wide = new Track(s, random.nextBoolean()); // hears no delete: each has its own
          everything.add(wide);
          call(s, "setListener", () -> s.app.renderer.setListener(random.nextBoolean() ? null : wide));
        }
        case 15 -> loseContext(s);
        case 16 -> {
          if (screens.size() < 3) {
            newScreen();
          }
        }
        case 17 -> {
          if (random.nextInt(3) == 0) {
            release(s);
          }
        }
        default -> frame(s, 0);
      }
    }

    private void newScreen() {
      boolean direct = random.nextInt(4) == 0;
      Executor executor = direct ? Runnable::run : ui;
      Screen s = new Screen(new AppScreen(executor), direct);
      s.app.view.setPreserveEGLContextOnPause(random.nextBoolean());
      screens.add(s);
      everything.add(s.app.renderer);
      everything.add(s.app.view);
      record("new screen " + (screens.size() - 1) + (direct ? " direct" : ""));
    }

    private void release(Screen s) {
      if (!s.released) {
        if (random.nextBoolean()) {
          uiRunAll(); // else some events are still on their way
        }
        for (Track t : s.deletes) {
          if (t.delete != null && !t.delete.isEnded()) {
            t.endedByRelease = true;
          } else if (t.delete != null && !t.heardEnding()) {
            t.endingOnTheWayAtRelease = true;
          }
        }
      }
      s.released = true;
      call(s, "release", s.app.renderer::release);
    }

    /** A frame extraMs after the usual frame step; it never throws. */
    private void frame(Screen s, long extraMs) {
      AppScreen.advance(extraMs);
      s.app.frame();
    }

    private void loseContext(Screen s) {
      switch (random.nextInt(4)) {
        case 0 -> {
          record("lose context " + screens.indexOf(s));
          s.app.view.hostLoseContext();
        }
        case 1 -> {
          record("pause and resume " + screens.indexOf(s));
          s.app.view.onPause();
          frame(s, 0);
          s.app.view.onResume();
        }
        case 2 -> {
          record("surface destroyed and made again " + screens.indexOf(s));
          s.app.view.hostSurfaceDestroyed();
          frame(s, 0);
          s.app.view.hostSurfaceCreated();
        }
        default -> {
          record("pause " + screens.indexOf(s));
          s.app.view.onPause();
          frame(s, 0);
          s.app.view.onResume();
          s.app.view.hostLoseContext();
        }
      }
    }

    private void setPaper(Screen s) {
      Bitmap front = bitmap();
      Bitmap back = random.nextInt(4) == 0 ? bitmap() : null;
      boolean reuse = random.nextBoolean();
      call(s, "setPaper(" + describe(front) + ", " + describe(back) + ")" + (reuse ? " then recycled" : ""), () -> {
        s.app.renderer.setPaper(front, back);
        if (reuse && front != null && !front.isRecycled()) {
          front.recycle(); // the app is done with it at once
        }
      });
    }

    private void startNormal(Screen s) {
      Item item = item();
      int mode = random.nextInt(5) == 0 ? random.nextInt(7) - 2 : 1 + random.nextInt(2);
      float seconds = duration();
      Track t = track(s);
      call(s, "startNormalDelete(" + mode + ", " + seconds + ")",
          () -> t.delete = s.app.renderer.startNormalDelete(item, mode, seconds, t));
    }

    private void startThrow(Screen s) {
      Item item = item();
      float vx = velocity();
      float vy = velocity();
      Gesture g = gesture();
      Track t = track(s);
      call(s, "startThrow(" + vx + ", " + vy + ")", () -> t.delete = s.app.renderer.startThrow(item, vx, vy, g, t));
    }

    private void startCrumple(Screen s) {
      Item item = item();
      float to = fraction();
      Gesture g = gesture();
      Track t = track(s);
      call(s, "startCrumple(" + to + ")", () -> t.delete = s.app.renderer.startCrumple(item, to, g, t));
    }

    private void continueCrumple(Screen s) {
      float to = fraction();
      float vx = random.nextBoolean() ? 0f : velocity();
      Gesture g = gesture();
      List<Track> started = s.deletes.stream().filter(t -> t.delete != null).toList();
      if (!started.isEmpty() && random.nextInt(3) != 0) {
        Delete d = started.get(random.nextInt(started.size())).delete; // maybe a stale one
        call(s, "Delete.continueCrumple(" + to + ")", () -> d.continueCrumple(to, vx, 0f, g));
      } else {
        call(s, "continueCrumple(" + to + ")", () -> s.app.renderer.continueCrumple(to, vx, 0f, g));
      }
    }

    private void dismiss(Screen s) {
      List<Track> started = s.deletes.stream().filter(t -> t.delete != null).toList();
      if (!started.isEmpty() && random.nextBoolean()) {
        Delete d = started.get(random.nextInt(started.size())).delete;
        call(s, "Delete.dismiss", d::dismiss);
      } else {
        call(s, "dismiss", s.app.renderer::dismiss);
      }
    }

    private Track track(Screen s) {
      Track t = new Track(s, random.nextInt(6) == 0);
      t.startedAfterRelease = s.released;
      s.deletes.add(t);
      everything.add(t);
      return t;
    }

    /** A UI-thread call: argument errors may throw, before the release only. */
    private void call(Screen s, String what, Runnable call) {
      record(what + " on " + screens.indexOf(s));
      try {
        call.run();
      } catch (IllegalArgumentException e) {
        if (s.released) {
          throw new AssertionError(what + " threw after release", e);
        }
      }
    }

    /** Runs the UI thread's queue; the listeners' own bugs come out here, as on a device. */
    private void uiRunAll() {
      while (true) {
        try {
          ui.runAll();
          return;
        } catch (ListenerBug expected) {
          // the rest of the queue runs on
        }
      }
    }

    private Item item() {
      try {
        return random.nextInt(6) == 0
            ? new Item(orHostile(0.2f), orHostile(0.2f), orHostile(0.5f), orHostile(0.3f))
            : new Item(random.nextFloat() * 0.6f, random.nextFloat() * 0.6f, 0.1f + random.nextFloat() * 0.5f,
                0.1f + random.nextFloat() * 0.5f, 0f, 0f, 1f, 1f, 90 * random.nextInt(4));
      } catch (IllegalArgumentException refused) {
        return random.nextBoolean() ? null : new Item(0.2f, 0.2f, 0.5f, 0.3f);
      }
    }

    private Gesture gesture() {
      try {
        float crumple = random.nextFloat() * 0.6f;
        float ball = 0.2f + random.nextFloat() * 2f;
        float drop = 0.05f + random.nextFloat() * 0.5f;
        float depth = random.nextFloat() * 5f;
        return random.nextInt(4) == 0 ? new Gesture(orHostile(crumple), orHostile(ball), orHostile(drop), orHostile(depth))
            : new Gesture(crumple, ball, drop, depth);
      } catch (IllegalArgumentException refused) {
        return random.nextBoolean() ? null : Gesture.DEFAULT;
      }
    }

    private float duration() {
      return random.nextInt(5) == 0 ? hostile() : random.nextFloat() * 0.8f;
    }

    private float fraction() {
      return random.nextInt(5) == 0 ? hostile() : new float[] {0f, 1f, 0.3f, 0.5f, 0.6f, random.nextFloat()}[random.nextInt(6)];
    }

    private float velocity() {
      return random.nextInt(5) == 0 ? hostile() : (random.nextFloat() - 0.5f) * 4000f;
    }

    /** The value an app meant, or, one time in two, a bound. */
    private float orHostile(float meant) {
      return random.nextBoolean() ? meant : hostile();
    }

    /** Bounds of a float argument: ±0, tiny, just past the library's 2^32 ms, huge, infinite, NaN. */
    private float hostile() {
      float[] values = {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, 0f, -0f, Float.MIN_VALUE,
        -Float.MIN_VALUE, Float.MIN_NORMAL, 1e-30f, 4294967f, 1e30f, -1e30f, Float.MAX_VALUE, -Float.MAX_VALUE,
        -1f, 1.0000001f, 2f, 5.0000005f};
      return values[random.nextInt(values.length)];
    }

    /** Mostly a usable picture; sometimes null, recycled, of another config, empty, or huge. */
    private Bitmap bitmap() {
      switch (random.nextInt(10)) {
        case 0:
          return null;
        case 1: {
          Bitmap b = Bitmap.createBitmap(4, 4, Bitmap.Config.ARGB_8888);
          b.recycle();
          return b;
        }
        case 2:
          return Bitmap.createBitmap(4, 4, random.nextBoolean() ? Bitmap.Config.ALPHA_8 : Bitmap.Config.ARGB_4444);
        case 3:
          return Bitmap.hostCreatePaddedBitmap(0, 3, 16, Bitmap.Config.ARGB_8888);
        case 4: // beyond what GL takes: scaled down on the GL thread
          return Fixtures.solid(new int[] {4099, 16385}[random.nextInt(2)], 2, Bitmap.Config.ARGB_8888, random.nextInt());
        default: {
          Bitmap.Config config = random.nextBoolean() ? Bitmap.Config.ARGB_8888 : Bitmap.Config.RGB_565;
          Bitmap b = random.nextInt(3) == 0
              ? Bitmap.hostCreatePaddedBitmap(1 + random.nextInt(30), 1 + random.nextInt(30), 128, config)
              : Bitmap.createBitmap(1 + random.nextInt(30), 1 + random.nextInt(30), config);
          b.eraseColor(random.nextInt());
          return b;
        }
      }
    }

    private static String describe(Bitmap b) {
      return b == null ? "null"
          : b.getConfig() + " " + b.getWidth() + "x" + b.getHeight() + (b.isRecycled() ? " recycled" : "");
    }

    private void record(String what) {
      calls.addLast(what);
      if (calls.size() > 10) {
        calls.removeFirst();
      }
    }
  }
}
