/*
 * Replaces the global operator new and delete so that a test can count the heap blocks of one size
 * and see how many of them are still held. watch sets the size and clears the old figures before
 * it arms the hooks. From then on allocate counts each match and keeps its pointer in a slot, and
 * release empties that slot. stop ends the recording but leaves the figures for made and live, so
 * a block freed after stop still counts as live.
 */
#include "tests/ArrayAllocations.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr int kTracked = 64;

std::atomic<bool> g_armed{false};
size_t g_bytes = 0;
std::mutex g_mutex;
int g_made = 0;
void* g_live[kTracked] = {};

void* allocate(size_t bytes) {
  // malloc(0) may return null, which would pass for exhausted memory here; one byte gives each
  // request its own pointer.
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  // A g_bytes of 0 matches every size.
  if (g_armed.load() && (g_bytes == 0 || bytes == g_bytes)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_made;
    // With all 64 slots taken, a further match still raises g_made but is missing from live().
    for (void*& slot : g_live) {
      if (slot == nullptr) {
        slot = p;
        break;
      }
    }
  }
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
  if (g_armed.load()) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (void*& slot : g_live) {
      if (slot == p) slot = nullptr;
    }
  }
  std::free(p);
}

}  // namespace

void* operator new(size_t bytes) { return allocate(bytes); }
void* operator new[](size_t bytes) { return allocate(bytes); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }

namespace allocations {

void watch(size_t bytes) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_bytes = bytes;
  g_made = 0;
  for (void*& slot : g_live) slot = nullptr;
  g_armed.store(true);
}

void stop() { g_armed.store(false); }

int made() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_made;
}

int live() {
  std::lock_guard<std::mutex> lock(g_mutex);
  int n = 0;
  for (void* slot : g_live) n += slot != nullptr;
  return n;
}

}  // namespace allocations
