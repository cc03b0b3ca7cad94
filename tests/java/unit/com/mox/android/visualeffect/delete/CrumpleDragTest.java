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
 * The decisions of a drag: each case is what the finger does, and what the sheet is asked,
 * in order: "f" to follow ({fraction, offsetX, offsetY}) or "end" ({to, vx, vy}), with a full
 * crumple at 100 px, at most 0.9 by dragging and a least fling of 50 px/s.
 */
class CrumpleDragTest {
  private static Arguments drag(String name, Consumer<CrumpleDrag> moves, Object... asked) {
    return Arguments.of(name, moves, asked);
  }

  private static float[] f(float fraction, float x, float y) {
    return new float[] {fraction, x, y};
  }

  static Stream<Arguments> drags() {
    return Stream.of(
        drag("every move is followed at once, fraction and place", d -> {
          d.dragTo(0f, 40f);
          d.dragTo(30f, 40f);
          d.dragTo(30f, 41f);
        }, "f", f(0.4f, 0f, 40f), "f", f(0.5f, 30f, 40f), "f", f((float) Math.hypot(30, 41) / 100f, 30f, 41f)),
        drag("a finger that holds still asks nothing; rests change nothing", d -> {
          d.dragTo(0f, 40f);
          d.onRest();
          d.dragTo(0f, 40f);
          d.onRest();
        }, "f", f(0.4f, 0f, 40f)),
        drag("within the lift the fraction stays the lift's, the place still follows", d -> {
          d.dragTo(0f, 1f);
          d.dragTo(1f, 1f);
        }, "f", f(CrumpleDrag.LIFT_FRACTION, 0f, 1f), "f", f(CrumpleDrag.LIFT_FRACTION, 1f, 1f)),
        drag("beyond the full distance the fraction stops at the maximum, the place does not", d -> {
          d.dragTo(300f, 400f);
          d.dragTo(600f, 800f);
          d.dragTo(0f, 20f);
        }, "f", f(0.9f, 300f, 400f), "f", f(0.9f, 600f, 800f), "f", f(0.2f, 0f, 20f)),
        drag("a fling throws along it at once", d -> {
          d.dragTo(0f, 50f);
          d.letGo(300f, -3000f);
        }, "f", f(0.5f, 0f, 50f), "end", f(1f, 300f, -3000f)),
        drag("a let-go at exactly the least fling throws", d -> d.letGo(30f, 40f), "end", f(1f, 30f, 40f)),
        drag("a slower let-go smooths the sheet back out", d -> {
          d.dragTo(0f, 50f);
          d.letGo(30f, 39f);
        }, "f", f(0.5f, 0f, 50f), "end", f(0f, 0f, 0f)),
        drag("a let-go at an infinite speed is no fling: the sheet smooths back out",
            d -> d.letGo(Float.POSITIVE_INFINITY, 10f), "end", f(0f, 0f, 0f)),
        drag("nor at an infinite speed upward with a y that is not a number",
            d -> d.letGo(Float.NaN, Float.NEGATIVE_INFINITY), "end", f(0f, 0f, 0f)),
        drag("nor at an infinite x beside a y that is not a number",
            d -> d.letGo(Float.POSITIVE_INFINITY, Float.NaN), "end", f(0f, 0f, 0f)),
        drag("a cancel smooths it out", d -> d.cancel(), "end", f(0f, 0f, 0f)),
        drag("the ending is asked once, and nothing after it", d -> {
          d.letGo(0f, -5000f);
          d.onRest();
          d.dragTo(0f, 80f);
          d.cancel();
          d.letGo(0f, 5000f);
        }, "end", f(1f, 0f, -5000f)),
        drag("a finger offset that is not a number is not followed", d -> {
          d.dragTo(Float.NaN, 10f);
          d.dragTo(10f, Float.POSITIVE_INFINITY);
          d.dragTo(0f, 10f);
        }, "f", f(0.1f, 0f, 10f)),
        drag("a threshold set during the drag counts from the next move", d -> {
          d.setFullCrumpleDistance(200f);
          d.dragTo(0f, 100f);
          d.setMinimumFlingVelocity(6000f);
          d.letGo(0f, -5000f);
        }, "f", f(0.5f, 0f, 100f), "end", f(0f, 0f, 0f)));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("drags")
  void theSheetFollowsTheFinger(String name, Consumer<CrumpleDrag> moves, Object[] expected) {
    List<Object> asked = new ArrayList<>();
    CrumpleDrag drag = new CrumpleDrag(new CrumpleDrag.Sheet() {
      @Override
      public void crumpleTo(float to, float vx, float vy) {
        asked.add("end");
        asked.add(new float[] {to, vx, vy});
      }

      @Override
      public void follow(float fraction, float offsetX, float offsetY) {
        asked.add("f");
        asked.add(new float[] {fraction, offsetX, offsetY});
      }
    }, 100f, 0.9f, 50f);
    moves.accept(drag);
    assertEquals(expected.length, asked.size(), name + ": calls " + asked);
    for (int i = 0; i < expected.length; i += 2) {
      assertEquals(expected[i], asked.get(i), name + ": call " + i / 2);
      float[] want = (float[]) expected[i + 1];
      float[] got = (float[]) asked.get(i + 1);
      for (int k = 0; k < 3; k++) {
        assertEquals(want[k], got[k], 1e-4f, name + ": call " + i / 2 + ", value " + k);
      }
    }
    assertEquals(asked.contains("end"), drag.isEnded(), name);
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
