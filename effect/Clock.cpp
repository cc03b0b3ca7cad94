/*
 * Routes the effect's animation and transition timers through one replaceable clock function
 * shared by the whole process.
 */
#include "effect/Clock.h"

#include <atomic>

#include "effect/PaperEffect.h"

namespace {
std::atomic<ClockSource> g_clockSource{&dv_monotonicMilliseconds};
}

void setClockSource(ClockSource source) {
  g_clockSource.store(source != nullptr ? source : &dv_monotonicMilliseconds);
}

uint32_t clockReading() { return g_clockSource.load()(); }

void PaperEffect::setAnimStartTime() { animStartTime = clockReading(); }

// Unsigned subtraction survives the wrap: start 4294967290 and reading 10 give 16 ms.
uint32_t PaperEffect::getAnimElapTime() { return clockReading() - animStartTime; }

void PaperEffect::setTransStartTime() { transStartTime = clockReading(); }

uint32_t PaperEffect::getTransElapTime() { return clockReading() - transStartTime; }
