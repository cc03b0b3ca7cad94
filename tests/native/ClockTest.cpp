// The millisecond clocks: wrapping differences, two independent stop watches, the
// monotonic source and the conversion of counts to float. Needs neither GL nor a JVM,
// so it runs on every target (scripts/test-arm.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "effect/Clock.h"
#include "effect/PaperEffect.h"

namespace {

uint32_t g_fakeNow = 0;
uint32_t fakeClock() { return g_fakeNow; }

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { setClockSource(&fakeClock); }
  void TearDown() override { setClockSource(nullptr); }
  PaperEffect effect;
};

TEST_F(ClockTest, ElapsedTimesAreWrappingDifferences) {
  const struct {
    uint32_t start, now, elapsed;
  } cases[] = {
      {1000, 1000, 0},  // same millisecond
      {1000, 1250, 250},
      {0xFFFFFF00u, 0x00000100u, 0x200u},  // across the 32-bit wrap
      {86399900u, 86400100u, 200u},        // across a UTC midnight: no jump
  };
  for (const auto& c : cases) {
    g_fakeNow = c.start;
    effect.setAnimStartTime();
    effect.setTransStartTime();
    g_fakeNow = c.now;
    EXPECT_EQ(effect.getAnimElapTime(), c.elapsed) << c.start << " -> " << c.now;
    EXPECT_EQ(effect.getTransElapTime(), c.elapsed) << c.start << " -> " << c.now;
  }
}

TEST_F(ClockTest, TheTwoStopWatchesAreIndependent) {
  g_fakeNow = 100;
  effect.setAnimStartTime();
  g_fakeNow = 400;
  effect.setTransStartTime();
  g_fakeNow = 1000;
  EXPECT_EQ(effect.getAnimElapTime(), 900u);
  EXPECT_EQ(effect.getTransElapTime(), 600u);
}

TEST(Clock, MonotonicReadingsNeverGoBack) {
  setClockSource(nullptr);
  const uint32_t first = clockReading();
  const uint32_t second = clockReading();
  EXPECT_LT(second - first, 1000u);  // a wrapping difference: small and never "negative"
}

TEST(Clock, CountsConvertToTheCorrectlyRoundedFloat) {
  const uint32_t counts[] = {0u,        1u,        65535u,     65536u,      16777216u,
                             16777217u, 16777219u, 123456789u, 0x80000001u, 0xFFFFFFFFu};
  for (uint32_t count : counts) {
    EXPECT_EQ(millisecondsToFloat(count), static_cast<float>(static_cast<double>(count))) << count;
  }
  EXPECT_EQ(millisecondsToFloat(16777217u), 16777216.0f);
  EXPECT_EQ(millisecondsToFloat(0xFFFFFFFFu), 4294967296.0f);
}

}  // namespace
