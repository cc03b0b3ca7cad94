// The frame update as a state machine: steps driven by a test clock, events received by
// a real Java listener on the embedded JVM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"
#include "tests/support/EffectHarness.h"

namespace {

using Codes = std::vector<int>;
// Tests give times as offsets from this non-zero origin, while the effect keeps absolute clock
// values: a release at 500 ms is expected as kStart + 500, that is 50500.
constexpr uint32_t kStart = 50000;
constexpr int kFloats = crumple::kVertices * 3;

// Each test gets its own clock, listener and effect. A typical test calls setUp, then
// StartAnimation, then steps at chosen times and compares the listener's whole list of codes, so
// an extra event fails it just as a missing one does.
class FrameUpdate : public ::testing::Test {
 protected:
  // Spelled setUp, not googletest's SetUp hook, so it runs only where a test calls it, and a test
  // may call it again to start over on the same effect. Mode 0 goes with the crumple gestures
  // below, modes 1 and 2 with the normal delete. A failing ASSERT returns from this helper only;
  // the test body goes on.
  void setUp(int mode, bool gesture = true) {
    ASSERT_EQ(effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.0f, 0, 0, 1, 1, gesture, 0, mode), 1);
  }
  // One frame step at ms after the start of the test's clock.
  void stepAt(uint32_t ms) {
    // Sets an absolute time rather than advancing, so several steps may share one millisecond or a
    // test may go back. The empty string expected next means that no Java exception came out of
    // the step.
    clock.set(kStart + ms);
    EXPECT_EQ(stepFrame(*effect), "");
  }
  // Steps every 50 ms from ms on until the ball is gone (or 400 steps have passed).
  void flyFrom(uint32_t ms) {
    // The last of the 400 steps is at ms + 19950, so a flight has to end within about 20 seconds
    // of test time. The loop stops on the step that sets throwDone and makes no further one.
    for (int i = 0; i < 400 && !effect->throwDone; ++i) stepAt(ms + 50u * static_cast<uint32_t>(i));
    ASSERT_TRUE(effect->throwDone);
  }
  // Compares x and y of each vertex with keyframe 0 plus the shift, and z of each normal with 1;
  // the z of the positions is not looked at. The comparison is exact, so a sheet that is merely
  // close to flat does not pass.
  bool isFlat() const {
    for (int i = 0; i < kFloats; i += 3) {
      if (effect->vtxPosition[i] != vtx_p_g0[i] + crumple::kShiftX ||
          effect->vtxPosition[i + 1] != vtx_p_g0[i + 1] + crumple::kShiftY ||
          effect->vtxNormal[i + 2] != 1.0f) {
        return false;
      }
    }
    return true;
  }
  // Plants a marker value before a step. If modelMatrixIs still finds it in all 16 elements
  // afterwards, the step did not recompute the matrix; one rewritten element is enough to make it
  // false.
  void fillModelMatrix(float value) { std::fill(effect->modelMatrix, effect->modelMatrix + 16, value); }
  bool modelMatrixIs(float value) const {
    return std::count(effect->modelMatrix, effect->modelMatrix + 16, value) == 16;
  }

  // Members are destroyed in reverse order, so the effect goes first, while the clock and the
  // listener still exist.
  TestClock clock{kStart};
  RecordingListener listener;
  std::unique_ptr<PaperEffect> effect = newEffect();
};

TEST_F(FrameUpdate, NothingHappensUntilViewAndModelAreReady) {
  const struct { bool view, model; } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    effect->viewReady = c.view;
    effect->modelReady = c.model;
    effect->paperBitmapPending.store(true);
    effect->shadowBitmapPending.store(true);
    // Six steps, one more than event 1 needs, so steps counted by mistake would also show up in
    // the listener.
    for (uint32_t ms = 0; ms < 6; ++ms) stepAt(ms);
    EXPECT_EQ(effect->frameCount, 0);
    EXPECT_TRUE(effect->paperBitmapPending.load());  // not even the uploads ran
    EXPECT_TRUE(effect->shadowBitmapPending.load());
    effect->paperBitmapPending.store(false);
    effect->shadowBitmapPending.store(false);
  }
  EXPECT_EQ(listener.codes(), Codes{});
}

TEST_F(FrameUpdate, FifthCountedStepSendsEventOneExactlyOnce) {
  setUp(0);
  for (int i = 1; i <= 12; ++i) {
    stepAt(static_cast<uint32_t>(16 * i));
    EXPECT_EQ(effect->frameCount, i);
    EXPECT_EQ(listener.codes(), i >= 5 ? Codes{1} : Codes{}) << "step " << i;
  }
  // A new set-up starts the count again.
  setUp(0);
  // All five steps fall in the same millisecond: the count goes by steps, not by elapsed time.
  for (int i = 1; i <= 5; ++i) stepAt(1000);
  EXPECT_EQ(listener.codes(), (Codes{1, 1}));
}

TEST_F(FrameUpdate, StepThatEndsADeleteIsNotCounted) {
  setUp(1);
  effect->StartAnimation(1.0f, 0, 0, 0, 0, 0, 0, 0);
  for (uint32_t ms : {100u, 200u, 300u, 400u}) stepAt(ms);
  EXPECT_EQ(effect->frameCount, 4);
  // Past the 1000 ms duration, so this step ends the delete and sends 2 while the count stays at
  // 4. The step at 1100 is then the fifth counted one and sends 1.
  stepAt(1001);
  EXPECT_TRUE(effect->normalDeleteDone);
  EXPECT_FALSE(effect->normalDeleteRunning);
  EXPECT_EQ(effect->frameCount, 4);
  EXPECT_EQ(listener.codes(), Codes{2});
  stepAt(1100);
  EXPECT_EQ(effect->frameCount, 5);
  EXPECT_EQ(listener.codes(), (Codes{2, 1}));
}

TEST_F(FrameUpdate, FrameCountStopsAtTheLargestIntInsteadOfOverflowing) {
  setUp(0);
  // One below the limit: the first step reaches the maximum and the second must stay there, since
  // signed overflow is undefined behaviour.
  effect->frameCount = std::numeric_limits<int>::max() - 1;
  stepAt(100);
  stepAt(200);
  EXPECT_EQ(effect->frameCount, std::numeric_limits<int>::max());
  EXPECT_TRUE(listener.codes().empty());
}

TEST_F(FrameUpdate, NormalDeleteSlidesTurnsAndFadesByMode) {
  // Mode 1 fades over the second half only: at 750 ms half of that half is left, so alpha is 0.5.
  // Mode 2 stays opaque until the end. At exactly 1000 ms the delete still runs; 1001 ends it.
  const struct {
    int mode;
    uint32_t ms;
    float alpha;
  } rows[] = {
      {1, 250, 1.0f}, {1, 500, 1.0f}, {1, 750, 0.5f}, {1, 1000, 0.0f}, {1, 1001, 0.0f},
      {2, 250, 1.0f}, {2, 500, 1.0f}, {2, 750, 1.0f}, {2, 1000, 1.0f}, {2, 1001, 0.0f},
  };
  for (const auto& row : rows) {
    // StartAnimation must see the origin as its start time. Without the reset, the row for 500 ms
    // would start at the 250 ms left by the row before and measure only 250 ms.
    clock.set(kStart);
    setUp(row.mode);
    effect->StartAnimation(1.0f, 0, 0, 0, 0, 0, 0, 0);
    stepAt(row.ms);
    EXPECT_NEAR(effect->alpha, row.alpha, 1e-6f) << row.mode << " at " << row.ms;
    const bool ended = row.ms > 1000;
    EXPECT_EQ(effect->normalDeleteDone, ended) << row.mode << " at " << row.ms;
    if (ended) continue;
    // The factor 0.001 fits the duration of one second: at 250 ms p is 0.25 and the expected spin
    // angle 6.25.
    const float p = static_cast<float>(row.ms) * 0.001f;
    EXPECT_EQ(effect->moveX, effect->velocityX * p);
    EXPECT_EQ(effect->spinAngle, p * 25.0f);
    EXPECT_FLOAT_EQ(effect->modelMatrix[12], effect->baseX + effect->moveX);
  }
  // A finished delete keeps alpha 0 and sends nothing more than the count's event.
  for (int i = 0; i < 6; ++i) stepAt(2000);
  EXPECT_EQ(effect->alpha, 0.0f);
}

TEST_F(FrameUpdate, GestureCrumpleReleasedHalfwayCrumplesInFlightAndReportsTwo) {
  setUp(0);
  effect->StartAnimation(1.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
  const struct {
    uint32_t ms;
    bool crumpling, flying;
  } rows[] = {
      {0, true, false}, {250, true, false}, {500, true, true}, {750, true, true}, {1000, false, true}};
  std::vector<float> shape;
  for (const auto& row : rows) {
    stepAt(row.ms);
    EXPECT_EQ(effect->crumpleRunning, row.crumpling) << row.ms;
    EXPECT_EQ(effect->throwRunning, row.flying) << row.ms;
    if (row.ms == 500) {
      // The flight has its own start time, taken at the step that releases the ball and not at
      // StartAnimation.
      EXPECT_EQ(effect->transStartTime, kStart + 500);
    }
    if (row.ms == 750) {
      // Compares with the shape kept from the 500 ms row, to show that the vertices go on changing
      // in flight. The new shape must therefore be stored after this check.
      EXPECT_NE(std::vector<float>(effect->vtxPosition, effect->vtxPosition + kFloats), shape);
    }
    shape.assign(effect->vtxPosition, effect->vtxPosition + kFloats);
  }
  EXPECT_EQ(effect->shadowScale, 0.7f);
  flyFrom(1050);
  EXPECT_FALSE(effect->throwRunning);
  // The five rows are the five counted steps, so 1 comes at 1000 ms. The crumple ends in that same
  // step but sends nothing of its own, because the ball is in flight.
  EXPECT_EQ(listener.codes(), (Codes{1, 2}));
}

TEST_F(FrameUpdate, CrumpleStoppingPartWayStaysAndSendsThree) {
  setUp(0);
  effect->StartAnimation(1.0f, 0.5f, 1.0f, 0.3f, 0.4f, 0.0f, 0.0f, 0.5f);
  stepAt(250);
  const std::vector<float> shape(effect->vtxPosition, effect->vtxPosition + kFloats);
  stepAt(500);
  EXPECT_FALSE(effect->crumpleRunning);
  EXPECT_FALSE(effect->throwRunning);
  EXPECT_FALSE(effect->throwDone);
  EXPECT_EQ(effect->shadowScale, 0.7f);
  // Half the range takes half the duration, so the crumple ends at 500 ms. That last step leaves
  // the vertices as the step at 250 ms made them.
  EXPECT_EQ(std::vector<float>(effect->vtxPosition, effect->vtxPosition + kFloats), shape);
  EXPECT_EQ(listener.codes(), Codes{3});
  // At rest a new gesture may start from there.
  effect->StartAnimation(1.0f, 0.5f, 1.0f, 0.3f, 0.4f, 0.0f, 0.5f, 1.0f);
  EXPECT_TRUE(effect->crumpleRunning);
}

TEST_F(FrameUpdate, BackwardCrumpleToZeroLaysTheSheetFlatAndSendsFour) {
  setUp(0);
  effect->StartAnimation(1.0f, 0.5f, 1.0f, 0.3f, 0.4f, 0.0f, 0.5f, 0.0f);
  stepAt(250);
  EXPECT_FALSE(isFlat());
  stepAt(500);
  EXPECT_TRUE(isFlat());
  EXPECT_FALSE(effect->crumpleRunning);
  EXPECT_FALSE(effect->throwRunning);
  EXPECT_EQ(listener.codes(), Codes{4});
}

TEST_F(FrameUpdate, BackwardCrumpleFromTheBallFliesWhileItUncrumples) {
  setUp(0);
  // No flick: a drop, slow enough to land after the sheet is flat again.
  effect->StartAnimation(1.0f, 0.5f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  for (uint32_t ms : {0u, 250u, 500u, 750u}) {
    stepAt(ms);
    EXPECT_TRUE(effect->crumpleRunning && effect->throwRunning) << ms;
  }
  stepAt(1000);  // flat again, still flying; also the fifth counted step
  EXPECT_TRUE(isFlat());
  EXPECT_FALSE(effect->crumpleRunning);
  EXPECT_EQ(listener.codes(), (Codes{4, 1}));
  flyFrom(1050);
  EXPECT_EQ(listener.codes(), (Codes{4, 1, 4}));  // from a crumpled start: 4, not 2
}

TEST_F(FrameUpdate, EqualFractionsAfterCroppingRunDownAndNeverEnd) {
  setUp(0);
  // Both fractions are cropped to 1. The fraction then runs down and reaches 0 after one second,
  // yet the crumple is never marked as ended. The long drop time of 100 keeps the ball in flight
  // through all the steps.
  effect->StartAnimation(1.0f, 0.5f, 100.0f, 0.0f, 0.0f, 0.0f, 1.2f, 1.5f);
  ASSERT_EQ(effect->crumpleFrom, effect->crumpleTo);
  stepAt(0);
  EXPECT_TRUE(effect->throwRunning);  // released at once, at fraction 1
  for (uint32_t ms : {500u, 1000u, 3000u, 6000u}) {
    stepAt(ms);
    EXPECT_TRUE(effect->crumpleRunning) << ms;
  }
  EXPECT_TRUE(isFlat());  // the g0 drop has run all the way back to keyframe 0
  EXPECT_EQ(listener.codes(), Codes{1});
}

TEST_F(FrameUpdate, BallLeavingWhileCrumplingFreezesItsCrumple) {
  setUp(0, false);
  // The release at half of ten seconds is why the flight is stepped from 5000 ms. The ball is gone
  // long before the crumple would end, so crumpleRunning stays true and no later event follows the
  // 2.
  effect->StartAnimation(10.0f, 0.5f, 1.0f, 0.0f, 5.0f, 0.0f, 0.0f, 1.0f);
  flyFrom(5000);
  EXPECT_TRUE(effect->crumpleRunning);
  EXPECT_EQ(listener.codes(), (Codes{1, 2}));
  const float scale = effect->aspectScaleY;
  fillModelMatrix(42.0f);
  stepAt(8000);
  EXPECT_EQ(effect->aspectScaleY, scale);
  EXPECT_TRUE(effect->crumpleRunning);
  EXPECT_FALSE(modelMatrixIs(42.0f));  // gone during the crumple: the matrices still follow
  EXPECT_EQ(listener.codes(), (Codes{1, 2}));
}

TEST_F(FrameUpdate, RestAndGoneRecomputeNoMatrix) {
  setUp(0);
  fillModelMatrix(42.0f);
  stepAt(10);
  EXPECT_TRUE(modelMatrixIs(42.0f));  // rest

  // The zero duration ends the crumple on the first step. With a crumple still running when the
  // ball leaves, the matrices would go on being recomputed, as in the test before.
  effect->StartAnimation(0.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
  flyFrom(20);
  EXPECT_FALSE(effect->crumpleRunning);
  fillModelMatrix(42.0f);
  stepAt(5000);
  EXPECT_TRUE(modelMatrixIs(42.0f));  // gone
}

TEST_F(FrameUpdate, ZeroNegativeAndNaNDurationsEndOnTheFirstFrame) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float duration : {0.0f, -1.0f, nan, 0.0004f}) {
    setUp(0);
    effect->StartAnimation(duration, 0.5f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    stepAt(0);  // in the very millisecond of the start
    EXPECT_FALSE(effect->crumpleRunning) << duration;
    EXPECT_TRUE(effect->throwRunning) << duration;  // ended at 1: flying
    EXPECT_EQ(effect->shadowScale, 0.7f) << duration;

    setUp(0);
    effect->StartAnimation(duration, 0.5f, 50.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f);
    stepAt(0);
    EXPECT_FALSE(effect->crumpleRunning) << duration;
    EXPECT_TRUE(isFlat()) << duration;
  }
  for (int mode : {1, 2}) {
    // With a duration of one second, a delete still runs when the elapsed time equals it; these
    // durations must end it with no time elapsed at all.
    for (float duration : {0.0f, -1.0f, nan}) {
      setUp(mode);
      effect->StartAnimation(duration, 0, 0, 0, 0, 0, 0, 0);
      stepAt(0);
      EXPECT_TRUE(effect->normalDeleteDone) << mode << " " << duration;
      EXPECT_EQ(effect->alpha, 0.0f);
      EXPECT_EQ(effect->frameCount, 0);
    }
  }
  // Four durations give four 4s from the backward crumples, and two modes with three durations
  // give six 2s. The forward crumples send nothing, as their balls are still in flight. Event 1 is
  // absent because each setUp restarts the count and one step follows it.
  EXPECT_EQ(listener.codes(), (Codes{4, 4, 4, 4, 2, 2, 2, 2, 2, 2}));
}

TEST_F(FrameUpdate, PathPointThatIsNotANumberHasLeft) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    float dropTime, flickX;
  } cases[] = {{"drop time 0", 0.0f, 0.0f}, {"NaN flick", 1.0f, nan}};
  // Comparisons with NaN are false, so a plain test for being beyond an edge would keep such a
  // ball in flight for ever. Each case must send its 2 on the first step.
  for (const auto& c : cases) {
    setUp(0);
    effect->StartAnimation(0.0f, 0.5f, c.dropTime, c.flickX, 0.0f, 0.0f, 0.0f, 1.0f);
    stepAt(0);
    EXPECT_TRUE(effect->throwDone) << c.name;
    EXPECT_FALSE(effect->throwRunning) << c.name;
  }
  EXPECT_EQ(listener.codes(), (Codes{2, 2}));
}

TEST_F(FrameUpdate, TwoEventsOfOneStepArriveInOrder) {
  setUp(0);
  // Four steps at rest bring the count to 4 and send nothing, so both events fall into the step at
  // 5 ms.
  for (uint32_t ms : {1u, 2u, 3u, 4u}) stepAt(ms);
  // The fifth counted step throws the ball out at once (zero-length crumple, a drop
  // with infinite gravity): 2 for the throw, then 1 for the count.
  effect->StartAnimation(0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  stepAt(5);
  EXPECT_EQ(listener.codes(), (Codes{2, 1}));
}

}  // namespace
