// Starting a gesture throw and a normal delete: refusals, the crumple range rule, drop
// and flick, the landscape correction, durations, and the per-mode delete table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "effect/PaperEffect.h"
#include "model/CrumpleData.h"
#include "tests/support/EffectHarness.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The 0.8 and 0.25 given to InitModel are the w and h that ArmsTheDeleteByMode calculates with.
// Mode 0 takes the gesture throw, modes 1 and 2 the normal delete.
std::unique_ptr<PaperEffect> setUp(int mode, bool gesture = true, int viewWidth = 1080,
                                   int viewHeight = 1920) {
  auto effect = newEffect(viewWidth, viewHeight);
  effect->InitModel(0.1f, 0.2f, 0.8f, 0.25f, 0.0f, 0, 0, 1, 1, gesture, 0, mode);
  return effect;
}

// A byte copy of the whole object, so that a change to any member shows without listing them.
// Memory that members point to is not covered.
std::vector<unsigned char> recordBytes(const PaperEffect& e) {
  std::vector<unsigned char> bytes(sizeof(PaperEffect));
  std::memcpy(bytes.data(), static_cast<const void*>(&e), sizeof(PaperEffect));
  return bytes;
}

// Each row first brings the effect into a state that forbids a start, or passes fractions that do.
// Equal fractions are refused even without gesture mode, where the range would otherwise become 0
// to 1, so the raw arguments are what counts.
TEST(AnimationStart, RefusedStartsLeaveNoTrace) {
  TestClock clock(5000);
  const struct {
    const char* name;
    int mode;
    void (*prepare)(PaperEffect&);
    float from, to;
  } cases[] = {
      {"crumpling", 0, [](PaperEffect& e) { e.crumpleRunning = true; }, 0.0f, 1.0f},
      {"flying", 0, [](PaperEffect& e) { e.throwRunning = true; }, 0.0f, 1.0f},
      {"gone", 0, [](PaperEffect& e) { e.throwDone = true; }, 0.0f, 1.0f},
      {"equal fractions", 0, [](PaperEffect&) {}, 0.4f, 0.4f},
      {"equal fractions without gesture", 0, [](PaperEffect& e) { e.gestureMode = false; }, 0.0f, 0.0f},
      {"start not a number", 0, [](PaperEffect&) {}, kNaN, 1.0f},
      {"end not a number", 0, [](PaperEffect&) {}, 0.0f, kNaN},
      {"end not a number without gesture", 0, [](PaperEffect& e) { e.gestureMode = false; }, 0.0f, kNaN},
      {"delete running", 1, [](PaperEffect& e) { e.StartNormalDeleteAnimation(2.0f); }, 0.0f, 1.0f},
      {"delete done", 2, [](PaperEffect& e) { e.normalDeleteDone = true; }, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    auto effect = setUp(c.mode);
    c.prepare(*effect);
    const auto before = recordBytes(*effect);
    // Moves the time on, so that a refused start which still stamped animStartTime would change
    // the bytes.
    clock.advance(100);
    effect->StartAnimation(0.5f, 0.5f, 0.8f, 0.3f, 0.4f, 1.0f, c.from, c.to);
    EXPECT_EQ(recordBytes(*effect), before) << c.name;
  }
}

// After cropping to 0..1, the rows that start at 0.3 or below and end at 1 release at 0.5 and spin
// with 0.08. The others, reversed ranges among them, release at 1 and do not spin.
TEST(AnimationStart, CrumpleRangeDecidesReleaseAndSpin) {
  const struct {
    bool gesture;
    float from, to;
    float croppedFrom, croppedTo, releaseThreshold, spinFactor;
  } cases[] = {
      {true, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.08f},
      {true, 0.3f, 1.0f, 0.3f, 1.0f, 0.5f, 0.08f},
      {true, 0.6f, 1.0f, 0.6f, 1.0f, 1.0f, 0.0f},
      {true, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f},
      {true, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},
      {true, 1.2f, 1.5f, 1.0f, 1.0f, 1.0f, 0.0f},  // differ raw, equal after cropping
      {true, -0.5f, 2.0f, 0.0f, 1.0f, 0.5f, 0.08f},
      {true, -kInf, kInf, 0.0f, 1.0f, 0.5f, 0.08f},
      {true, kInf, -kInf, 1.0f, 0.0f, 1.0f, 0.0f},
      {false, 0.6f, 0.8f, 0.0f, 1.0f, 0.5f, 0.08f},  // without gesture always 0 to 1
  };
  for (const auto& c : cases) {
    auto effect = setUp(0, c.gesture);
    effect->StartAnimation(1.0f, 0.5f, 1.0f, 0.3f, 0.4f, 0.0f, c.from, c.to);
    // Holds for the row 1.2 to 1.5 too: the raw values differ, so the start is accepted, although
    // both crop to 1.
    EXPECT_TRUE(effect->crumpleRunning);
    EXPECT_EQ(effect->crumpleFrom, c.croppedFrom) << c.from << "->" << c.to;
    EXPECT_EQ(effect->crumpleTo, c.croppedTo) << c.from << "->" << c.to;
    EXPECT_EQ(effect->releaseThreshold, c.releaseThreshold) << c.from << "->" << c.to;
    EXPECT_EQ(effect->spinFactor, c.spinFactor) << c.from << "->" << c.to;
  }
}

// A flick is a drop when both components are below 0.05 in size; 0.05 itself throws. The
// components are tested one by one, not the length: (-0.049, 0.049) is about 0.069 long and still
// drops.
TEST(AnimationStart, SmallFlicksDropAndOthersThrow) {
  const struct {
    float x, y;
    bool drop;
  } cases[] = {
      {0.0f, 0.0f, true},    {0.04f, 0.04f, true},  {-0.049f, 0.049f, true}, {0.05f, 0.0f, false},
      {0.0f, -0.05f, false}, {0.04f, 0.06f, false}, {-0.3f, 0.4f, false},
  };
  for (const auto& c : cases) {
    auto effect = setUp(0);
    effect->StartAnimation(1.0f, 0.5f, 0.8f, c.x, c.y, 2.0f, 0.0f, 1.0f);
    EXPECT_EQ(effect->isDrop, c.drop) << c.x << "," << c.y;
    if (c.drop) {
      // The third argument, 0.8, is the dropTime: 4 / 0.64 = 6.25, which makes half of gravity
      // times dropTime squared equal 2.
      EXPECT_EQ(effect->gravity, 4.0f / (0.8f * 0.8f));
      // The 0.08 is the spinFactor that the range 0 to 1 gives.
      EXPECT_EQ(effect->spinRate, 1.5f / effect->ballSize * 0.08f);
      EXPECT_EQ(effect->throwDirX, 0.0f);
      EXPECT_EQ(effect->throwDirY, -1.0f);
      // A drop discards the depth of 2 that was passed; a throw keeps it.
      EXPECT_EQ(effect->throwDepth, 0.0f);
      // Same rule as for a flick, (-throwDirY, throwDirX): straight down, (0, -1), gives (1, 0).
      EXPECT_EQ(effect->spinAxisX, 1.0f);
      EXPECT_EQ(effect->spinAxisY, 0.0f);
      EXPECT_EQ(effect->spinAxisZ, 0.0f);
      EXPECT_EQ(effect->velocityX, 0.0f);
      EXPECT_EQ(effect->velocityY, 0.0f);
    } else {
      EXPECT_EQ(effect->throwDepth, 2.0f);
      EXPECT_EQ(effect->velocityZ, 0.0f);
    }
  }
}

// The flick (-0.3, 0.4) has length 0.5. Divided by it, the direction is (-0.6, 0.8), and with a
// dropTime of 1 the gravity equals the length.
TEST(AnimationStart, FlickSetsDirectionSpeedAndSpinAcrossIt) {
  auto effect = setUp(0);
  effect->StartAnimation(1.0f, 0.5f, 1.0f, -0.3f, 0.4f, 0.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(effect->throwDirX, -0.6f);
  EXPECT_FLOAT_EQ(effect->throwDirY, 0.8f);
  EXPECT_FLOAT_EQ(effect->gravity, 0.5f);
  // The axis (-0.8, -0.6) lies across the direction (-0.6, 0.8): their dot product is 0.48 - 0.48
  // = 0.
  EXPECT_EQ(effect->spinAxisX, -effect->throwDirY);
  EXPECT_EQ(effect->spinAxisY, effect->throwDirX);
  EXPECT_EQ(effect->spinRate, 2.0f / effect->ballSize * 0.08f);
  // The velocity points against the throw direction: sqrt(0.5) x 0.7 is about 0.495, which gives
  // about 0.297 in x and -0.396 in y.
  EXPECT_EQ(effect->velocityX, sqrtf(effect->gravity) * -effect->throwDirX * 0.7f);
  EXPECT_EQ(effect->velocityY, sqrtf(effect->gravity) * -effect->throwDirY * 0.7f);

  // The axis's z is one of 0.2, 0.5, ..., 2.9.
  bool seen[10] = {};
  // If the ten values are equally likely, 200 starts miss one of them only about 7 times in a
  // thousand million runs.
  for (int i = 0; i < 200; ++i) {
    auto again = setUp(0);
    again->StartAnimation(1.0f, 0.5f, 1.0f, 0.3f, 0.4f, 0.0f, 0.0f, 1.0f);
    int k = -1;
    for (int j = 0; j < 10; ++j) {
      // Exact comparison works only while the effect computes the value with this same float
      // expression; a reordered formula could differ in the last bit.
      if (again->spinAxisZ == 0.2f + 0.3f * static_cast<float>(j)) k = j;
    }
    // Must stop the test here, since a k of -1 would index before the array.
    ASSERT_GE(k, 0) << again->spinAxisZ;
    seen[k] = true;
  }
  for (int j = 0; j < 10; ++j) EXPECT_TRUE(seen[j]) << j;
}

// Both views get the same flick of length 1. When the width exceeds the height, gravity grows by
// width / height, 1280 / 720 or about 1.78, and the spin rate shrinks by the inverse, 0.5625.
TEST(AnimationStart, LandscapeViewsScaleGravityAndSpin) {
  auto portrait = setUp(0, true, 720, 1280);
  auto landscape = setUp(0, true, 1280, 720);
  portrait->StartAnimation(1.0f, 0.5f, 1.0f, 0.6f, 0.8f, 0.0f, 0.0f, 1.0f);
  landscape->StartAnimation(1.0f, 0.5f, 1.0f, 0.6f, 0.8f, 0.0f, 0.0f, 1.0f);
  const float length = portrait->gravity;
  EXPECT_FLOAT_EQ(length, 1.0f);
  EXPECT_EQ(landscape->gravity, length * 1280.0f / 720.0f);
  // The ball targets differ with the view, so compare against each one's own size.
  EXPECT_EQ(portrait->spinRate, 2.0f / portrait->ballSize * 0.08f);
  EXPECT_EQ(landscape->spinRate, 2.0f / landscape->ballSize * 0.08f * 720.0f / 1280.0f);
  // The velocity comes from the corrected gravity: sqrt(1.78) is about 1.33, times -0.6 and 0.7
  // about -0.56.
  EXPECT_EQ(landscape->velocityX, sqrtf(landscape->gravity) * -landscape->throwDirX * 0.7f);
}

// Seconds times 1000 are cut, not rounded: 0.0015 gives 1. Negative values and NaN give 0, and
// values too large for 32 bits give UINT32_MAX. 4294967 seconds would be 4294967000 ms, but floats
// of that size lie 256 apart and the nearest is 4294967040.
TEST(AnimationStart, DurationsBecomeWholeMillisecondsWithinRange) {
  TestClock clock(123456);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float seconds;
    uint32_t ms;
  } cases[] = {
      {1.0f, 1000u},       {0.5f, 500u},
      {0.0015f, 1u},       {0.0001f, 0u},
      {0.0f, 0u},          {-1.0f, 0u},
      {nan, 0u},           {4294967.0f, 4294967040u},
      {1e10f, UINT32_MAX}, {std::numeric_limits<float>::infinity(), UINT32_MAX},
  };
  for (const auto& c : cases) {
    auto effect = setUp(0);
    effect->StartAnimation(c.seconds, 0.5f, 1.0f, 0.3f, 0.4f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(effect->crumpleDurationMs, c.ms) << c.seconds;
    // The start time is stamped whatever the duration, 0 included.
    EXPECT_EQ(effect->animStartTime, 123456u);
  }
}

// The depth is cropped to 0..5. The flick (0.3, 0.4) is large enough to be a throw; a drop would
// store 0 for every row.
TEST(AnimationStart, StoresArgumentsAndCropsDepth) {
  const struct { float depth, stored; } cases[] = {{-1.0f, 0.0f}, {2.5f, 2.5f}, {7.0f, 5.0f}};
  for (const auto& c : cases) {
    auto effect = setUp(0);
    effect->StartAnimation(2.0f, 0.4f, 0.9f, 0.3f, 0.4f, c.depth, 0.0f, 1.0f);
    EXPECT_EQ(effect->throwDepth, c.stored);
    EXPECT_EQ(effect->crumpleDuration, 2.0f);
    EXPECT_EQ(effect->ballScale, 0.4f);
    EXPECT_EQ(effect->dropTime, 0.9f);
  }
}

// The modes differ in spin direction, upward speed and shadow depth. With w 0.8 and h 0.25,
// velocityY is -0.175 in mode 1 and -0.15 in mode 2, and the shadow's z offset is -0.01 and -0.06.
TEST(NormalDeleteStart, ArmsTheDeleteByMode) {
  TestClock clock(777);
  const float w = 0.8f, h = 0.25f;
  const struct {
    int mode;
    float spinAxisZ, velocityY, shadowOffsetZ;
  } cases[] = {
      {1, -1.0f, -0.7f * h, -0.05f * w * h},
      {2, 1.0f, -0.6f * h, -0.3f * w * h},
  };
  for (const auto& c : cases) {
    auto effect = setUp(c.mode);
    // StartAnimation forwards its first argument and ignores the other seven.
    effect->StartAnimation(0.5f, 0.3f, 0.2f, 0.9f, 0.9f, 3.0f, 0.1f, 0.2f);
    EXPECT_TRUE(effect->normalDeleteRunning);
    EXPECT_EQ(effect->normalDeleteDuration, 0.5f);
    EXPECT_EQ(effect->animStartTime, 777u);
    EXPECT_EQ(effect->spinAxisX, 0.0f);
    EXPECT_EQ(effect->spinAxisY, 0.0f);
    EXPECT_EQ(effect->spinAxisZ, c.spinAxisZ);
    EXPECT_EQ(effect->velocityX, 2.0f * w);
    EXPECT_EQ(effect->velocityY, c.velocityY);
    EXPECT_EQ(effect->velocityZ, 0.0f);
    EXPECT_EQ(effect->spinSpeed, 25.0f);
    EXPECT_EQ(effect->deleteShadowScale, 1.2f);
    EXPECT_EQ(effect->deleteShadowOffsetX, -0.01f * w);
    EXPECT_EQ(effect->deleteShadowOffsetY, -0.07f * h);
    EXPECT_EQ(effect->deleteShadowOffsetZ, c.shadowOffsetZ);
    // The gesture state stays as InitModel left it: ballScale is still 1 although 0.3 was passed,
    // and throwDepth 0 although 3 was passed.
    EXPECT_FALSE(effect->crumpleRunning);
    EXPECT_EQ(effect->ballScale, 1.0f);
    EXPECT_EQ(effect->throwDepth, 0.0f);

    // A second start while it runs changes neither the duration nor the start time.
    clock.advance(100);
    effect->StartAnimation(3.0f, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(effect->normalDeleteDuration, 0.5f);
    EXPECT_EQ(effect->animStartTime, 777u);
    // Puts the time back for the next mode, whose start is again expected at 777.
    clock.set(777);
  }
}

}  // namespace
