#include "platform/clock/HostClock.h"

#include <atomic>

#include "effect/Clock.h"
#include "effect/MonotonicRead.h"

namespace {
// The virtual reading, or -1 while the real clock runs. One word, so that a reading on
// the GL thread never sees half of a switch made on another thread.
constexpr int64_t kReal = -1;
std::atomic<int64_t> g_virtualNow{kReal};
}  // namespace

extern "C" __attribute__((visibility("default"))) uint32_t dv_monotonicMilliseconds(void) {
  const int64_t now = g_virtualNow.load();
  return now == kReal ? readMonotonicMilliseconds() : static_cast<uint32_t>(now);
}

void hostClockSetVirtual(uint32_t milliseconds) { g_virtualNow.store(milliseconds); }

void hostClockUseReal(void) { g_virtualNow.store(kReal); }
