/*
 * Keeps GL call names in one process-wide list, which logGlCall extends only while a GlCallLog
 * exists and take() empties.
 */
#include "tests/support/glcalls/GlCallLog.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
bool g_logOpen = false;
std::vector<std::string> g_loggedCalls;
}  // namespace

GlCallLog::GlCallLog() {
  if (g_logOpen) std::abort();
  g_logOpen = true;
  g_loggedCalls.clear();
}

GlCallLog::~GlCallLog() { g_logOpen = false; }

std::vector<std::string> GlCallLog::take() { return std::exchange(g_loggedCalls, {}); }

void* nextGlEntryPoint(const char* name) {
  // RTLD_NEXT searches only objects after this one, so a wrapper finds the library's function, not
  // itself.
  void* entry = dlsym(RTLD_NEXT, name);
  if (entry == nullptr) {
    std::fprintf(stderr, "GlCallLog: no GL entry point %s after the test's own\n", name);
    std::abort();
  }
  return entry;
}

void logGlCall(const char* name) {
  if (g_logOpen) g_loggedCalls.push_back(name);
}
