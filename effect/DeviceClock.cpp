// On a device the library reads the monotonic clock itself; the host build takes this
// function from its platform layer instead (platform/clock), so it is compiled only into
// the Android build.
#include "effect/Clock.h"
#include "effect/MonotonicRead.h"

extern "C" uint32_t dv_monotonicMilliseconds(void) { return readMonotonicMilliseconds(); }
