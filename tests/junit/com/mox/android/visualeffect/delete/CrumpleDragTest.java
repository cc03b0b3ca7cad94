package com.mox.android.visualeffect.delete;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The decisions of a drag: each case is what the finger and the sheet do, and the segments the
 * sheet is asked for ({to, vx, vy} each), with a full crumple at 100 px, at most 0.9 by
 * dragging and a least fling of 50 px/s.
 */
class CrumpleDragTest {
  private static Arguments drag(String name, Consumer<CrumpleDrag> moves, float... segments) {
    return Arguments.of(name, moves, segments);
  }

  static Stream<Arguments> drags() {
    return Stream.of(
        drag("each rest starts a segment to where the finger is then", d -> {
          d.onRest(); // the lift rests
          d.dragTo(0f, 40f);
          d.dragTo(30f, 40f); // while the segment runs: only the target moves
          d.onRest();
          d.onRest(); // the finger has not moved: nothing
        }, 0.4f, 0f, 0f, 0.5f, 0f, 0f),
        drag("a drag before the lift rests waits for it", d -> {
          d.dragTo(-60f, 0f);
          d.onRest();
        }, 0.6f, 0f, 0f),
        drag("a change below the step starts nothing, nor does a drag within the lift", d -> {
          d.onRest();
          d.dragTo(0f, 1f); // below the lift fraction: the lift fraction
          d.dragTo(0f, 3.9f); // 0.039 is less than a step from 0.02
          d.dragTo(0f, 4f);
        }, 0.04f, 0f, 0f),
        drag("a drag beyond the full distance stops at the maximum, and back again", d -> {
          d.onRest();
          d.dragTo(300f, 400f);
          d.onRest();
          d.dragTo(0f, 20f);
        }, 0.9f, 0f, 0f, 0.2f, 0f, 0f),
        drag("a fling throws along it once the segment rests", d -> {
          d.onRest();
          d.dragTo(0f, 50f);
          d.letGo(300f, -3000f);
          d.onRest();
        }, 0.5f, 0f, 0f, 1f, 300f, -3000f),
        drag("a let-go at exactly the least fling throws", d -> {
          d.onRest();
          d.letGo(30f, 40f);
        }, 1f, 30f, 40f),
        drag("a slower let-go smooths the sheet back out", d -> {
          d.onRest();
          d.dragTo(0f, 50f);
          d.onRest();
          d.letGo(30f, 39f);
        }, 0.5f, 0f, 0f, 0f, 0f, 0f),
        drag("a let-go at an infinite speed is no fling: the sheet smooths back out", d -> {
          d.onRest();
          d.letGo(Float.POSITIVE_INFINITY, 10f);
          d.onRest();
        }, 0f, 0f, 0f),
        drag("nor at an infinite speed upward with a y that is not a number", d -> {
          d.onRest();
          d.letGo(Float.NaN, Float.NEGATIVE_INFINITY);
        }, 0f, 0f, 0f),
        drag("nor at an infinite x beside a y that is not a number", d -> {
          d.onRest();
          d.letGo(Float.POSITIVE_INFINITY, Float.NaN);
        }, 0f, 0f, 0f),
        drag("a cancel smooths it out; the last word before the rest counts", d -> {
          d.dragTo(0f, 50f);
          d.letGo(0f, -5000f);
          d.cancel();
          d.onRest();
        }, 0f, 0f, 0f),
        drag("the ending is asked once, and nothing after it", d -> {
          d.onRest();
          d.letGo(0f, -5000f);
          d.onRest();
          d.dragTo(0f, 80f);
          d.cancel();
          d.letGo(0f, 5000f);
          d.onRest();
        }, 1f, 0f, -5000f),
        drag("a threshold set during the drag counts from the next move", d -> {
          d.onRest();
          d.setFullCrumpleDistance(200f);
          d.dragTo(0f, 100f);
          d.onRest();
          d.setMinimumFlingVelocity(6000f);
          d.letGo(0f, -5000f);
        }, 0.5f, 0f, 0f, 0f, 0f, 0f));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("drags")
  void theSheetFollowsTheFinger(String name, Consumer<CrumpleDrag> moves, float[] expected) {
    List<float[]> asked = new ArrayList<>();
    CrumpleDrag drag = new CrumpleDrag((to, vx, vy) -> asked.add(new float[] {to, vx, vy}), 100f, 0.9f, 50f);
    moves.accept(drag);
    float[] segments = new float[asked.size() * 3];
    for (int i = 0; i < asked.size(); i++) {
      System.arraycopy(asked.get(i), 0, segments, 3 * i, 3);
    }
    assertEquals(expected.length, segments.length, name + ": segments asked");
    for (int i = 0; i < segments.length; i++) {
      assertEquals(expected[i], segments[i], 1e-5f, name + ": segment " + i / 3);
    }
    boolean ended = expected.length > 0 && (expected[expected.length - 3] == 0f || expected[expected.length - 3] == 1f);
    assertEquals(ended, drag.isEnded(), name);
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("badThresholds")
  void badThresholdsAreRefused(String name, float full, float maximum, float fling) {
    assertThrows(IllegalArgumentException.class, () -> new CrumpleDrag((to, vx, vy) -> {}, full, maximum, fling));
  }

  static Stream<Arguments> badThresholds() {
    return Stream.of(Arguments.of("no distance", 0f, 0.9f, 50f), Arguments.of("infinite distance", Float.POSITIVE_INFINITY, 0.9f, 50f),
        Arguments.of("maximum at the lift", 100f, CrumpleDrag.LIFT_FRACTION, 50f),
        Arguments.of("maximum of a full crumple", 100f, 1f, 50f), Arguments.of("negative fling", 100f, 0.9f, -1f),
        Arguments.of("fling not a number", 100f, 0.9f, Float.NaN));
  }
}
