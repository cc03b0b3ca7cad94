// The millisecond clock of the animations: readings of the monotonic clock kept as
// unsigned 32-bit values, so elapsed times are wrapping differences and an animation
// survives midnight and changes of the system clock.
#ifndef DV_EFFECT_CLOCK_H
#define DV_EFFECT_CLOCK_H

#include <cstdint>

using ClockSource = uint32_t (*)();

// The default clock source: milliseconds of the platform's monotonic clock, truncated
// (never rounded up), modulo 2^32. A device build defines it (DeviceClock.cpp, a direct
// read of CLOCK_MONOTONIC); the host build imports it from the host platform layer
// (libdv_hostclock.so), which reads the same clock unless a tool runs it virtually.
extern "C" uint32_t dv_monotonicMilliseconds(void);

// Replaces the clock that every reading uses (tests drive time with it); null
// restores the platform clock.
void setClockSource(ClockSource source);
uint32_t clockReading();

// An unsigned millisecond count as float, correctly rounded:
// (high 16 bits as float) x 65536 + low 16 bits.
inline float millisecondsToFloat(uint32_t count) {
  return static_cast<float>(count >> 16) * 65536.0f + static_cast<float>(count & 0xFFFFu);
}

#endif
