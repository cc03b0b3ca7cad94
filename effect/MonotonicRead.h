// The one read of CLOCK_MONOTONIC, shared by the device's clock (DeviceClock.cpp) and the
// host platform layer's (platform/clock), so that both truncate and wrap alike.
#ifndef DV_EFFECT_MONOTONIC_READ_H
#define DV_EFFECT_MONOTONIC_READ_H

#include <time.h>

#include <cstdint>

// Milliseconds of CLOCK_MONOTONIC, truncated (never rounded up), modulo 2^32.
inline uint32_t readMonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

#endif
