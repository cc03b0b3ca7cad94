// Host-only: the monotonic clock that libDeleteView.so imports on the host, real by
// default and virtual on request, so that a tool or a test can render frame k at
// exactly k / fps seconds whatever the machine's speed. The library itself gains no
// export for this: it only reads dv_monotonicMilliseconds (effect/Clock.h).
#ifndef DV_PLATFORM_HOST_CLOCK_H
#define DV_PLATFORM_HOST_CLOCK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// From now on every reading is this value (milliseconds, modulo 2^32) until the next call.
__attribute__((visibility("default"))) void hostClockSetVirtual(uint32_t milliseconds);
// Back to CLOCK_MONOTONIC.
__attribute__((visibility("default"))) void hostClockUseReal(void);

#ifdef __cplusplus
}
#endif

#endif
