/*
 * Keeps the names of GL calls, in order, while a GlCallLog object exists: logGlCall appends to the
 * one open log, or does nothing without one, and take hands over the names so far and leaves the
 * log empty.
 */
#include "tests/glcalls/GlCallLog.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
std::vector<std::string>* g_openLog = nullptr;
}

GlCallLog::GlCallLog() {
  // The log is a single global, so a second object at the same time would replace the first one's;
  // it aborts instead.
  if (g_openLog != nullptr) std::abort();
  g_openLog = new std::vector<std::string>();
}

GlCallLog::~GlCallLog() {
  delete g_openLog;
  g_openLog = nullptr;
}

std::vector<std::string> GlCallLog::take() { return std::exchange(*g_openLog, {}); }

void* nextGlEntryPoint(const char* name) {
  // RTLD_NEXT searches only the objects after this one, so a GL function defined here under the
  // same name is passed over.
  void* entry = dlsym(RTLD_NEXT, name);
  if (entry == nullptr) {
    std::fprintf(stderr, "GlCallLog: no GL entry point %s after the test's own\n", name);
    std::abort();
  }
  return entry;
}

void logGlCall(const char* name) {
  if (g_openLog != nullptr) g_openLog->push_back(name);
}
