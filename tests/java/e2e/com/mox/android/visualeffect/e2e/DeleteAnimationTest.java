package com.mox.android.visualeffect.e2e;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import android.graphics.Bitmap;
import com.mox.android.visualeffect.host.FrameDriver;
import com.mox.android.visualeffect.jni.VEJNILib;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Whole animations driven as an app drives them: frames and events. */
class DeleteAnimationTest {
  // The item's rectangle: x 16..48, y 24..48 of the 64 x 96 view.
  private static final float LEFT = 0.25f;
  private static final float TOP = 0.25f;
  private static final float WIDTH = 0.5f;
  private static final float HEIGHT = 0.25f;

  private FrameDriver driver;

  @BeforeEach
  void start() {
    driver = Fixtures.readyDriver();
    driver.handOverBitmaps(Fixtures.solid(8, 4, Bitmap.Config.ARGB_8888, 0xffd02020), null,
        Fixtures.solid(8, 8, Bitmap.Config.ARGB_8888, 0x80000000));
  }

  @AfterEach
  void stop() {
    driver.close();
  }

  /** Plays until the event arrives, then a few frames more; returns every frame. */
  private List<FrameDriver.Frame> playUntil(int event) {
    List<FrameDriver.Frame> frames = new ArrayList<>();
    driver.play(60, 100_000, f -> f.events().contains(event), frames::add);
    driver.play(60, 3, f -> false, frames::add);
    return frames;
  }

  @Test
  void modeOneDeleteShowsTheSheetFadesItAndEndsWithClears() {
    driver.onGl(() -> {
      VEJNILib.deleteInitModel(LEFT, TOP, WIDTH, HEIGHT, 0f, 0f, 0f, 1f, 1f, false, 0, 1);
      VEJNILib.deleteStartAnimation(0.8f, 1f, 1f, 0f, 0f, 0f, 0f, 1f);
    });
    List<FrameDriver.Frame> frames = playUntil(2);

    List<FrameDriver.Event> events = driver.events();
    assertEquals(2, events.size(), events.toString());
    assertEquals(new FrameDriver.Event(5, 1), events.get(0));
    assertEquals(2, events.get(1).code());
    int end = events.get(1).frame();

    // First frame: the opaque red sheet over its rectangle, the view's corners clear.
    byte[] first = frames.get(0).rgba();
    for (int[] at : new int[][] {{32, 36}, {20, 28}, {44, 28}, {20, 44}, {44, 44}}) {
      int[] p = Fixtures.rgba(first, at[0], at[1]);
      assertEquals(255, p[3], "alpha at " + at[0] + "," + at[1]);
      assertTrue(p[0] > 100 && p[0] > 3 * p[1] && p[0] > 3 * p[2], "red at " + at[0] + "," + at[1]);
    }
    assertEquals(0, Fixtures.rgba(first, 1, 1)[3]);
    assertEquals(0, Fixtures.rgba(first, 62, 94)[3]);

    // Fading: frames before the end whose most opaque pixel is partly transparent.
    boolean faded = frames.subList(0, end - 1).stream().map(FrameDriver.Frame::rgba).mapToInt(Fixtures::maxAlpha)
        .anyMatch(alpha -> alpha > 0 && alpha < 200);
    assertTrue(faded, "no frame with a half-faded sheet");
    // From the ending frame on, only clears to transparent black.
    for (FrameDriver.Frame frame : frames.subList(end - 1, frames.size())) {
      assertTrue(Fixtures.isClear(frame.rgba()), "frame " + frame.number() + " is not a clear");
    }
  }

  static Stream<Arguments> gestures() {
    // name, flick x and y, crumple from, crumple to, events after event 1
    return Stream.of(
        Arguments.of("flick", 1.0f, 0.6f, 0f, 1f, List.of(2)),
        Arguments.of("drop", 0f, 0f, 0f, 1f, List.of(2)),
        Arguments.of("partial crumple", 0f, 0f, 0f, 0.5f, List.of(3)),
        Arguments.of("crumpled sheet thrown", 1.0f, 0.6f, 0.3f, 1f, List.of(4)),
        Arguments.of("backward crumple", 0f, 0f, 0.6f, 0f, List.of(4)));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("gestures")
  void gestureSendsItsEventsInOrder(String name, float flickX, float flickY, float from, float to,
      List<Integer> ending) {
    driver.onGl(() -> {
      VEJNILib.deleteInitModel(LEFT, TOP, WIDTH, HEIGHT, 0f, 0f, 0f, 1f, 1f, true, 0, 0);
      VEJNILib.deleteStartAnimation(0.4f, 1f, 0.5f, flickX, flickY, 0f, from, to);
    });
    int last = ending.get(ending.size() - 1);
    playUntil(last);
    // Event 1 comes with the fifth frame wherever it falls among the others.
    List<FrameDriver.Event> events = driver.events();
    assertEquals(List.of(new FrameDriver.Event(5, 1)), events.stream().filter(e -> e.code() == 1).toList());
    assertEquals(ending, events.stream().filter(e -> e.code() != 1).map(FrameDriver.Event::code).toList());
  }

  /** A delete as an app sets it up and starts it, and the event that ends it. */
  record Delete(String name, boolean gesture, int mode, float flickX, float flickY, float from, float to,
      int ending) {
    void start() {
      VEJNILib.deleteInitModel(LEFT, TOP, WIDTH, HEIGHT, 0f, 0f, 0f, 1f, 1f, gesture, 0, mode);
      VEJNILib.deleteStartAnimation(gesture ? 0.4f : 0.3f, 1f, 0.5f, flickX, flickY, 0f, from, to);
    }

    @Override
    public String toString() {
      return name;
    }
  }

  static final List<Delete> DELETES = List.of(
      new Delete("normal delete", false, 1, 0f, 0f, 0f, 1f, 2),
      new Delete("throw from the flat sheet", true, 0, 1.0f, 0.6f, 0f, 1f, 2),
      new Delete("partial crumple", true, 0, 0f, 0f, 0f, 0.6f, 3),
      new Delete("crumple back", true, 0, 0f, 0f, 0.6f, 0f, 4),
      new Delete("throw of a crumpled sheet", true, 0, 1.0f, 0.6f, 0.3f, 1f, 4));

  static Stream<Arguments> deleteAfterDelete() {
    return DELETES.stream().flatMap(first -> DELETES.stream().map(next -> Arguments.of(first, next)));
  }

  /**
   * An app that starts the next delete from the handler of the event that ends the last one:
   * the new delete runs as one set up between two frames, and ends with its own event.
   */
  @ParameterizedTest(name = "{0}, then from its handler {1}")
  @MethodSource("deleteAfterDelete")
  void deleteStartedFromTheEndingEventStands(Delete first, Delete next) {
    boolean[] started = {false};
    driver.setAppListener(code -> { // on the GL thread, inside the frame step
      if (code != 1 && !started[0]) {
        started[0] = true;
        next.start();
      }
    });
    driver.onGl(first::start);
    driver.play(60, 400, f -> driver.events().stream().filter(e -> e.code() != 1).count() == 2, f -> {});
    driver.play(60, 3, f -> false, f -> {});

    List<FrameDriver.Event> events = driver.events();
    assertEquals(4, events.size(), events.toString());
    int end = events.get(1).frame();
    assertEquals(new FrameDriver.Event(5, 1), events.get(0), events.toString());
    assertEquals(new FrameDriver.Event(end, first.ending()), events.get(1), events.toString());
    // The new set-up counts its frames from the next one, as any set-up between frames.
    assertEquals(new FrameDriver.Event(end + 5, 1), events.get(2), events.toString());
    assertEquals(next.ending(), events.get(3).code(), events.toString());
  }

  static Stream<Arguments> crumpleContinuedFromTheHandler() {
    // the first delete, and the events after its ending: only a sheet at rest takes a start
    return Stream.of(Arguments.of(DELETES.get(0), List.of()), Arguments.of(DELETES.get(1), List.of()),
        Arguments.of(DELETES.get(2), List.of(4)), Arguments.of(DELETES.get(3), List.of(4)),
        Arguments.of(DELETES.get(4), List.of()));
  }

  /** The renderer's continueCrumple from the handler: a start without a new set-up. */
  @ParameterizedTest(name = "{0}, then a throw from 0.6 from its handler")
  @MethodSource("crumpleContinuedFromTheHandler")
  void crumpleContinuedFromTheEndingEvent(Delete first, List<Integer> after) {
    boolean[] started = {false};
    driver.setAppListener(code -> {
      if (code != 1 && !started[0]) {
        started[0] = true;
        VEJNILib.deleteStartAnimation(0.4f, 1f, 0.5f, 1.0f, 0.6f, 0f, 0.6f, 1f);
      }
    });
    driver.onGl(first::start);
    driver.play(60, 150, f -> false, f -> {});
    List<Integer> expected = new ArrayList<>(List.of(1, first.ending()));
    expected.addAll(after);
    assertEquals(expected, driver.events().stream().map(FrameDriver.Event::code).toList());
  }

  @Test
  void partialCrumpleThenBackToFlat() {
    driver.onGl(() -> {
      VEJNILib.deleteInitModel(LEFT, TOP, WIDTH, HEIGHT, 0f, 0f, 0f, 1f, 1f, true, 0, 0);
      VEJNILib.deleteStartAnimation(0.8f, 1f, 0.5f, 0f, 0f, 0f, 0f, 0.7f);
    });
    playUntil(3);
    // At rest, partly crumpled: the next gesture is accepted and smooths it out again.
    driver.onGl(() -> VEJNILib.deleteStartAnimation(0.4f, 1f, 0.5f, 0f, 0f, 0f, 0.7f, 0f));
    List<FrameDriver.Frame> frames = playUntil(4);
    assertEquals(List.of(1, 3, 4), driver.events().stream().map(FrameDriver.Event::code).toList());
    // Flat again over its rectangle.
    byte[] last = frames.get(frames.size() - 1).rgba();
    assertEquals(255, Fixtures.rgba(last, 20, 28)[3]);
    assertEquals(255, Fixtures.rgba(last, 44, 44)[3]);
  }
}
