// Whether the leak checker of the sanitizer build scans a given place: for the
// unit's stores that are mapped rather than static and show the checker the
// parts that hold pointers.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

// Out of line, so that no register of the caller keeps the new pointer.
__attribute__((noinline)) inline void StoreOnlyPointerToHeap(int **slot) { *slot = new int(7); }

// Puts in *slot the only pointer to memory of the heap and expects the
// checker to find nothing lost: it must scan where slot lies. Frees it after.
inline void ExpectScannedByLeakChecker(int **slot) {
  StoreOnlyPointerToHeap(slot);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  EXPECT_EQ(**slot, 7);
  delete *slot;
}
#endif
