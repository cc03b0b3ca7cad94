package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.fail;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.host.FrameDriver;
import com.mox.android.visualeffect.host.HostLog;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;
import java.util.Random;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicIntegerArray;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.TestFactory;

/**
 * Seeded random sequences of all nine native methods, in shuffled orders and with hostile
 * values, the bitmap calls on a UI thread concurrently with the GL thread's calls. Each
 * sequence must end without a crash and without an exception other than the listener's
 * own, which reaches the caller of the step that delivered it; events arrive only inside
 * a step and carry the codes 1 to 4; every pixel lock is released. -Xcheck:jni reports
 * fail the run (see tests/CMakeLists.txt). In half the sequences the listener also sets up
 * and starts deletes from inside the step, as an app that starts the next delete when it
 * hears an event.
 *
 * <p>The calls of a sequence follow from its seed alone (timing, and so the events, come
 * from the real clock). Seeds 1 to 200 run by default; {@code -Ddv.sequence.seed=N}
 * replays one, {@code -Ddv.sequence.first} and {@code -Ddv.sequence.count} pick others.
 */
class RandomSequenceTest {
  private static final int FIRST = Integer.getInteger("dv.sequence.first", 1);
  private static final int COUNT = Integer.getInteger("dv.sequence.count", 200);
  private static final Integer REPLAY = Integer.getInteger("dv.sequence.seed");
  // What the sequences reached, printed at the end: events by code, rethrown exceptions.
  private static final AtomicIntegerArray EVENTS = new AtomicIntegerArray(5);
  private static final AtomicInteger RETHROWN = new AtomicInteger();

  @BeforeAll
  static void quietLog() {
    HostLog.capture(false);
  }

  @AfterAll
  static void restoreLog() {
    HostLog.stop();
    System.out.println("events 1..4: " + EVENTS.get(1) + ", " + EVENTS.get(2) + ", " + EVENTS.get(3) + ", "
        + EVENTS.get(4) + "; listener exceptions that reached the step's caller: " + RETHROWN.get());
  }

  @TestFactory
  Stream<DynamicTest> sequences() {
    IntStream seeds = REPLAY != null ? IntStream.of(REPLAY) : IntStream.range(FIRST, FIRST + COUNT);
    return seeds.mapToObj(seed -> DynamicTest.dynamicTest("seed " + seed, () -> run(seed)));
  }

  private static void run(int seed) {
    // Printed first, so that a crash of the VM still names the sequence that caused it.
    System.out.println("sequence seed " + seed);
    Sequence sequence = new Sequence(seed);
    try {
      sequence.run();
    } catch (Throwable failure) {
      throw new AssertionError("seed " + seed + " (replay with -Ddv.sequence.seed=" + seed + ") after "
          + sequence.lastCalls() + ": " + failure, failure);
    } finally {
      HostLog.drain();
    }
  }

  /** What the listener throws; each throw is a new object, so identity tells which one arrived. */
  static final class ListenerException extends RuntimeException {
    ListenerException(int code) {
      super("listener threw on event " + code);
    }
  }

  /** One sequence: its own driver (GL and UI thread, fresh context), calls drawn from its seed. */
  private static final class Sequence {
    private final Random random;
    private final Values values;
    // What the listener starts from inside a step draws apart, so that the calls between
    // steps still follow from the seed alone.
    private final Random handlerRandom;
    private final Values handlerValues;
    private final boolean startsFromHandler;
    private final boolean[] throwsOn = new boolean[5]; // by event code
    private final FrameDriver driver = new FrameDriver(Fixtures.VIEW_W, Fixtures.VIEW_H);
    private final List<Future<?>> uiWork = new ArrayList<>();
    private final List<Bitmap> bitmaps = new ArrayList<>();
    private final Deque<String> calls = new ArrayDeque<>();
    private volatile boolean inStep;
    private volatile ListenerException firstThrownInStep;
    private volatile String listenerFault;
    private volatile boolean ended; // an event 2, 3 or 4 since the last look

    Sequence(int seed) {
      random = new Random(seed);
      values = new Values(random);
      for (int code = 1; code <= 4; code++) {
        throwsOn[code] = random.nextBoolean();
      }
      handlerRandom = new Random(~seed);
      handlerValues = new Values(handlerRandom);
      startsFromHandler = handlerRandom.nextBoolean();
      driver.setAppListener(this::onEvent);
    }

    // GL thread, inside deleteStep.
    private void onEvent(int code) {
      if (!inStep || code < 1 || code > 4) {
        listenerFault = "event " + code + (inStep ? "" : " outside a step");
        return;
      }
      EVENTS.incrementAndGet(code);
      ended |= code != 1;
      if (startsFromHandler && handlerRandom.nextInt(3) == 0) {
        // As an app that starts the next delete when it hears an event.
        if (handlerRandom.nextBoolean()) {
          initModel(handlerRandom, handlerValues, true);
        }
        startAnimation(handlerRandom, handlerValues, true);
      }
      if (throwsOn[code]) {
        ListenerException thrown = new ListenerException(code);
        if (firstThrownInStep == null) {
          firstThrownInStep = thrown;
        }
        throw thrown;
      }
    }

    void run() throws Exception {
      try {
        if (random.nextInt(5) != 0) { // most sequences start as a renderer does
          call("deleteNewLib", () -> VEJNILib.deleteNewLib());
          call("deleteInitialize", () -> VEJNILib.deleteInitialize());
          call("deleteInitView", () -> VEJNILib.deleteInitView(Fixtures.VIEW_W, Fixtures.VIEW_H, 0f, 0f, 0f));
        }
        int length = 10 + random.nextInt(50);
        for (int i = 0; i < length; i++) {
          nextCall();
          if (listenerFault != null) {
            fail(listenerFault);
          }
        }
      } finally {
        // Every hand-over ends before the threads do, and its failure counts.
        try {
          finishUiWork();
        } finally {
          driver.close();
        }
      }
      for (Bitmap bitmap : bitmaps) {
        assertEquals(0, Fixtures.lockCount(bitmap), "pixels left locked");
      }
    }

    String lastCalls() {
      return String.join("; ", calls);
    }

    private void nextCall() throws Exception {
      switch (random.nextInt(16)) {
        // A hand-over still running on the UI thread may meet these, as in an app's teardown.
        case 0 -> call("deleteNewLib", () -> VEJNILib.deleteNewLib());
        case 1 -> call("deleteDestroy", () -> VEJNILib.deleteDestroy());
        case 2 -> call("deleteInitialize", () -> VEJNILib.deleteInitialize());
        case 3 -> initView();
        case 4, 5 -> initModel(random, values, false);
        case 6, 7 -> startAnimation(random, values, false);
        case 8, 9, 10 -> steps(1 + random.nextInt(12));
        case 11 -> paperTexture();
        case 12 -> shadowTexture();
        case 13 -> plausibleDelete();
        default -> Thread.sleep(random.nextInt(6)); // lets short animations run out
      }
    }

    private void initView() {
      int width = values.size();
      int height = values.size();
      float p1 = values.number();
      float p2 = values.number();
      float p3 = values.number();
      call("deleteInitView(" + width + ", " + height + ", " + p1 + ", " + p2 + ", " + p3 + ")",
          () -> VEJNILib.deleteInitView(width, height, p1, p2, p3));
    }

    /** inHandler: called from the listener, on the GL thread inside a step. */
    private void initModel(Random random, Values values, boolean inHandler) {
      float[] f = new float[9];
      for (int i = 0; i < f.length; i++) {
        f[i] = values.fraction();
      }
      boolean gesture = random.nextBoolean();
      int orientation = values.orientation();
      int mode = values.mode();
      call("deleteInitModel(" + floats(f) + ", " + gesture + ", " + orientation + ", " + mode + ")",
          () -> VEJNILib.deleteInitModel(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], gesture,
              orientation, mode), inHandler);
    }

    private void startAnimation(Random random, Values values, boolean inHandler) {
      float[] f = {values.duration(), values.number(), values.duration(), values.number(), values.number(),
        values.number(), values.crumple(), values.crumple()};
      call("deleteStartAnimation(" + floats(f) + ")",
          () -> VEJNILib.deleteStartAnimation(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]), inHandler);
    }

    /**
     * A delete as an app starts it, with a short duration: the set-up, the start and frames
     * until it ends (or 20 of them), so that the sequences reach the ends of animations.
     */
    private void plausibleDelete() throws InterruptedException {
      float left = random.nextFloat() * 0.5f;
      float top = random.nextFloat() * 0.5f;
      float width = 0.1f + random.nextFloat() * 0.4f;
      float height = 0.1f + random.nextFloat() * 0.4f;
      boolean gesture = random.nextBoolean();
      int orientation = 90 * random.nextInt(4);
      int mode = random.nextInt(4);
      call("deleteInitModel(" + left + ", " + top + ", " + width + ", " + height + ", 0, 0, 0, 1, 1, " + gesture
          + ", " + orientation + ", " + mode + ")",
          () -> VEJNILib.deleteInitModel(left, top, width, height, 0f, 0f, 0f, 1f, 1f, gesture, orientation, mode));
      boolean drop = random.nextBoolean();
      // A strong flick or a quick drop leaves the view within a few tens of milliseconds.
      float[] f = {random.nextFloat() * 0.015f, 1f, 0.01f + random.nextFloat() * 0.02f,
        drop ? 0f : 1e4f * (random.nextFloat() - 0.5f), drop ? 0f : 1e4f, random.nextFloat(), values.crumple(),
        values.crumple()};
      call("deleteStartAnimation(" + floats(f) + ")",
          () -> VEJNILib.deleteStartAnimation(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]));
      ended = false;
      for (int frame = 0; frame < 20 && !ended; frame++) {
        steps(1, true);
      }
    }

    /** Frame steps; only the listener's first exception of a step may come out of it. */
    private void steps(int count) throws InterruptedException {
      steps(count, random.nextBoolean());
    }

    /** paced: a millisecond before each frame, so that time passes. */
    private void steps(int count, boolean paced) throws InterruptedException {
      record("deleteStep x" + count + (paced ? " paced" : ""));
      for (int i = 0; i < count; i++) {
        if (paced) {
          Thread.sleep(1);
        }
        firstThrownInStep = null;
        inStep = true;
        RuntimeException arrived = null;
        try {
          driver.step(false);
        } catch (RuntimeException e) {
          arrived = e;
        } finally {
          inStep = false;
        }
        assertSame(firstThrownInStep, arrived, "the exception that left the step");
        if (arrived != null) {
          RETHROWN.incrementAndGet();
        }
      }
    }

    private void paperTexture() {
      Bitmap front = bitmap();
      Bitmap back = random.nextInt(3) == 0 ? bitmap() : null;
      onUi("deleteSetPaperTexture(" + describe(front) + ", " + describe(back) + ")",
          () -> VEJNILib.deleteSetPaperTexture(front, back));
    }

    private void shadowTexture() {
      Bitmap shadow = bitmap();
      onUi("deleteSetShadowTexture(" + describe(shadow) + ")", () -> VEJNILib.deleteSetShadowTexture(shadow));
    }

    /** On the UI thread: mostly concurrent with what the GL thread does next, sometimes waited for. */
    private void onUi(String what, Runnable task) {
      if (random.nextBoolean()) {
        record(what + " async");
        uiWork.add(driver.onUiLater(task));
      } else {
        record(what);
        driver.onUi(task);
      }
    }

    private void finishUiWork() throws InterruptedException, ExecutionException {
      for (Future<?> work : uiWork) {
        work.get();
      }
      uiWork.clear();
    }

    /** Any config and size, padded or not, sometimes recycled or null. */
    private Bitmap bitmap() {
      if (random.nextInt(10) == 0) {
        return null;
      }
      Bitmap.Config config = Bitmap.Config.values()[random.nextInt(Bitmap.Config.values().length)];
      int width;
      int height;
      switch (random.nextInt(4)) {
        case 0 -> {
          width = 1;
          height = 1;
        }
        case 1 -> { // very long rows, the last ones beyond what GL takes
          width = new int[] {2048, 4099, 16384, 16385}[random.nextInt(4)];
          height = 1 + random.nextInt(2);
        }
        default -> {
          width = 1 + random.nextInt(40);
          height = 1 + random.nextInt(40);
        }
      }
      Bitmap bitmap;
      if (random.nextInt(3) == 0) {
        // Padded rows; empty bitmaps too, which only the host can make.
        int w = random.nextInt(8) == 0 ? 0 : width;
        int h = random.nextInt(8) == 0 ? 0 : height;
        int rowBytes = w * bytesPerPixel(config) + random.nextInt(14);
        bitmap = Bitmap.hostCreatePaddedBitmap(w, h, rowBytes, config);
      } else {
        bitmap = Bitmap.createBitmap(width, height, config);
      }
      if (bitmap.getWidth() > 0 && bitmap.getHeight() > 0) {
        bitmap.eraseColor(random.nextInt());
      }
      if (random.nextInt(10) == 0) {
        bitmap.recycle();
      }
      bitmaps.add(bitmap);
      return bitmap;
    }

    private static int bytesPerPixel(Bitmap.Config config) {
      return switch (config) {
        case ALPHA_8 -> 1;
        case RGB_565, ARGB_4444 -> 2;
        case ARGB_8888 -> 4;
      };
    }

    private static String describe(Bitmap bitmap) {
      if (bitmap == null) {
        return "null";
      }
      return bitmap.getConfig() + " " + bitmap.getWidth() + "x" + bitmap.getHeight() + "/" + bitmap.getRowBytes()
          + (bitmap.isRecycled() ? " recycled" : "");
    }

    private static String floats(float[] values) {
      StringBuilder text = new StringBuilder();
      for (float value : values) {
        text.append(text.length() == 0 ? "" : ", ").append(value);
      }
      return text.toString();
    }

    /** A GL-thread call, which must return without an exception. */
    private void call(String what, Runnable task) {
      call(what, task, false);
    }

    /** inHandler: already on the GL thread, inside a step. */
    private void call(String what, Runnable task, boolean inHandler) {
      if (inHandler) {
        record("from the listener: " + what);
        task.run();
      } else {
        record(what);
        driver.onGl(task);
      }
    }

    private void record(String what) {
      calls.addLast(what);
      if (calls.size() > 8) {
        calls.removeFirst();
      }
    }
  }

  /** Values that an app may pass, and many that it should not. */
  private static final class Values {
    private static final float[] HOSTILE = {
      Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, 0f, -0f, Float.MIN_VALUE, -Float.MIN_VALUE,
      Float.MIN_NORMAL, 1e30f, -1e30f, Float.MAX_VALUE, -Float.MAX_VALUE, 4294967.5f, -1f, 2f,
    };
    private static final int[] INT_EXTREMES = {Integer.MIN_VALUE, Integer.MAX_VALUE, 0, -1, 1, 65536};

    private final Random random;

    Values(Random random) {
      this.random = random;
    }

    float hostile() {
      return random.nextInt(4) == 0 ? Float.intBitsToFloat(random.nextInt()) : HOSTILE[random.nextInt(HOSTILE.length)];
    }

    float number() {
      return random.nextInt(3) == 0 ? hostile() : random.nextFloat() * 4f - 2f;
    }

    /** Mostly a fraction, as rectangles, crumples and flicks are. */
    float fraction() {
      return random.nextInt(4) == 0 ? hostile() : random.nextFloat() * 1.2f - 0.1f;
    }

    /** Mostly short, so that animations (and drops) end within the sequence. */
    float duration() {
      return random.nextInt(4) == 0 ? hostile() : random.nextFloat() * 0.03f;
    }

    /** Crumple fractions: the ends, the release threshold, part-way, or anything. */
    float crumple() {
      return random.nextInt(3) == 0 ? fraction() : new float[] {0f, 1f, 0.5f, 0.3f, 0.6f}[random.nextInt(5)];
    }

    int size() {
      return random.nextInt(4) == 0 ? INT_EXTREMES[random.nextInt(INT_EXTREMES.length)] : 1 + random.nextInt(2000);
    }

    int orientation() {
      return switch (random.nextInt(4)) {
        case 0 -> random.nextInt();
        case 1 -> new int[] {-90, 45, 360, Integer.MIN_VALUE, Integer.MAX_VALUE}[random.nextInt(5)];
        default -> 90 * random.nextInt(4);
      };
    }

    int mode() {
      return switch (random.nextInt(4)) {
        case 0 -> random.nextInt();
        case 1 -> INT_EXTREMES[random.nextInt(INT_EXTREMES.length)];
        default -> random.nextInt(4);
      };
    }
  }
}
