#include "effect/Clock.h"

#include <time.h>

#include <atomic>

#include "effect/PaperEffect.h"

namespace {
std::atomic<ClockSource> g_clockSource{&monotonicMilliseconds};
}

uint32_t monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void setClockSource(ClockSource source) {
  g_clockSource.store(source != nullptr ? source : &monotonicMilliseconds);
}

uint32_t clockReading() { return g_clockSource.load()(); }

void PaperEffect::setAnimStartTime() { animStartTime = clockReading(); }

uint32_t PaperEffect::getAnimElapTime() { return clockReading() - animStartTime; }

void PaperEffect::setTransStartTime() { transStartTime = clockReading(); }

uint32_t PaperEffect::getTransElapTime() { return clockReading() - transStartTime; }
