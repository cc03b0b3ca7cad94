/*
 * Replaces the global new and delete of the whole test binary with versions built on malloc and
 * free, so that blocks can be counted and one can be made to fail. Every form of new goes through
 * allocate and every form of delete through release. From watch until stop, allocate counts
 * matching blocks and notes their addresses, and release strikes them out again; g_mutex guards
 * the count and the addresses, which made and live read.
 */
#include "tests/support/ArrayAllocations.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr int kTracked = 64;

std::atomic<bool> g_armed{false};
size_t g_bytes = 0;
std::atomic<size_t> g_failBytes{0};
std::mutex g_mutex;
int g_made = 0;
// A plain array, because a container would allocate through operator new while g_mutex is held and
// lock it a second time. A block that finds all 64 slots taken counts in made() but not in live().
void* g_live[kTracked] = {};

// Every form of operator new comes here; null when memory runs out or a failure is due.
void* allocate(size_t bytes, size_t alignment) {
  if (bytes != 0) {
    size_t due = bytes;
    // The exchange resets the size to 0 as it matches, so just one allocation fails even when two
    // threads ask for that size at once.
    if (g_failBytes.compare_exchange_strong(due, 0)) return nullptr;
  }
  // new must return a non-null pointer even for 0 bytes, while malloc(0) may return null.
  const size_t size = bytes == 0 ? 1 : bytes;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else if (posix_memalign(&p, alignment, size) != 0) {
    p = nullptr;
  }
  if (p != nullptr && g_armed.load() && (g_bytes == 0 || bytes == g_bytes)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_made;
    for (void*& slot : g_live) {
      if (slot == nullptr) {
        slot = p;
        break;
      }
    }
  }
  return p;
}

void* allocateOrThrow(size_t bytes, size_t alignment) {
  void* p = allocate(bytes, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Every form of operator delete comes here; all of them end in free, as all the forms of
// new start with malloc, so no pairing of them can mismatch.
void release(void* p) {
  if (p == nullptr) return;
  if (g_armed.load()) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (void*& slot : g_live) {
      if (slot == p) slot = nullptr;
    }
  }
  // Freed only after its slot is cleared; the other way round, another thread could be given the
  // same address and have its fresh entry wiped.
  std::free(p);
}

constexpr size_t kPlain = alignof(std::max_align_t);
size_t aligned(std::align_val_t alignment) { return static_cast<size_t>(alignment); }

}  // namespace

void* operator new(size_t bytes) { return allocateOrThrow(bytes, kPlain); }
void* operator new[](size_t bytes) { return allocateOrThrow(bytes, kPlain); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes, kPlain); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes, kPlain); }
void* operator new(size_t bytes, std::align_val_t a) { return allocateOrThrow(bytes, aligned(a)); }
void* operator new[](size_t bytes, std::align_val_t a) { return allocateOrThrow(bytes, aligned(a)); }
void* operator new(size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(bytes, aligned(a));
}
void* operator new[](size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(bytes, aligned(a));
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace allocations {

void watch(size_t bytes) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_bytes = bytes;
  g_made = 0;
  // Blocks made before this point are in no slot, so releasing them later changes no count.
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

void failNext(size_t bytes) { g_failBytes.store(bytes); }

}  // namespace allocations
