// Memory for the unit's large stores (pixels, samples, file blocks).
#pragma once

#include <cstddef>

// An anonymous private mapping of nBytes, zero-filled as static storage is,
// made when first asked for and kept for the process's life. A process that
// never uses a store never maps it, and the sanitizer build's leak checker does
// not scan it at every exit: a store whose records hold pointers shows the part
// it has handed out with a U_STORE_SCANNED_PART. The
// unit cannot run without its stores, as it could not start without its static
// area: a mapping that fails is a fatal error naming pcName (the unit resets).
void *U_STORE_pvMap(size_t nBytes, const char *pcName);

// The store of type T (an array type) in a mapping of sizeof(T) bytes. Call it
// once, from a function-local static, so the store keeps one address.
template <typename T>
T *U_STORE_pMap(const char *pcName) {
  return static_cast<T *>(U_STORE_pvMap(sizeof(T), pcName));
}

// The part of a store that is lent out for records with pointers in them,
// shown to the sanitizer build's leak checker so that what those pointers
// reach is not reported lost. Does nothing in other builds.
class U_STORE_SCANNED_PART {
 public:
  // [p, p + nBytes) replaces the part shown before; 0 bytes: none.
  void vSet(const void *p, size_t nBytes);

 private:
  const void *m_p = nullptr;
  size_t m_nBytes = 0;
};
