// Counts the test binary's allocations through every form of operator new while a watch
// is armed, to see that an operation allocates nothing, or keeps exactly one set of its
// arrays; and makes one allocation fail, to see that an operation refuses without it.
#ifndef DV_TESTS_ARRAY_ALLOCATIONS_H
#define DV_TESTS_ARRAY_ALLOCATIONS_H

#include <cstddef>

namespace allocations {

// Starts counting allocations of exactly `bytes` bytes (0: of any size) made by any
// thread, and which of them are released again.
void watch(size_t bytes);
void stop();
// Allocations made since watch().
int made();
// Of those, how many are not yet released.
int live();
// The next allocation of exactly `bytes` bytes (not 0) fails: the nothrow forms return
// null, the others throw std::bad_alloc.
void failNext(size_t bytes);

}  // namespace allocations

#endif
