// The host platform layer's clock, as the library reads it: real by default, virtual on
// request, through the library's one default clock source.
#include <gtest/gtest.h>

#include <cstdint>

#include "effect/Clock.h"
#include "effect/MonotonicRead.h"
#include "effect/PaperEffect.h"
#include "platform/clock/HostClock.h"

namespace {

class HostClockTest : public ::testing::Test {
 protected:
  void SetUp() override { setClockSource(nullptr); }
  void TearDown() override { hostClockUseReal(); }
};

TEST_F(HostClockTest, VirtualTimeIsWhatTheEffectsStopWatchesSee) {
  PaperEffect effect;
  hostClockSetVirtual(0xFFFFFFF0u);
  EXPECT_EQ(clockReading(), 0xFFFFFFF0u);
  effect.setAnimStartTime();
  EXPECT_EQ(effect.getAnimElapTime(), 0u);  // the virtual clock stands still between sets
  hostClockSetVirtual(0x10u);               // across the 32-bit wrap
  EXPECT_EQ(effect.getAnimElapTime(), 0x20u);
}

TEST_F(HostClockTest, TheRealClockIsBackAfterUseReal) {
  hostClockSetVirtual(5u);
  hostClockUseReal();
  const uint32_t real = readMonotonicMilliseconds();
  EXPECT_LT(clockReading() - real, 1000u);
}

}  // namespace
