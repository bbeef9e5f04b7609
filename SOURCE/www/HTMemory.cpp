// The web library's memory: every block comes from the program allocator,
// which never returns without memory, so the shortage callbacks and the exit
// hook are kept for the library's callers but never run.
#include <cstring>
#include <vector>

#include "runtime/h_memory.h"
#include "www/htwww.h"

namespace {
std::vector<HTMemoryCallback *> s_callbacks;
HTMemory_exitCallback *s_pExit = nullptr;

U32 checkedSize(size_t size) {
  // The allocator takes 32-bit sizes; a larger one is an impossible request
  // and ends at its fatal error rather than wrapping to a small block.
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<U32>(size);
}
}  // namespace

void *HTMemory_malloc(size_t size) { return H_MEMORY_pvMalloc(checkedSize(size)); }

void *HTMemory_calloc(size_t count, size_t size) {
  U64 total = static_cast<U64>(count) * size;
  if (count != 0 && total / count != size) total = 0xFFFFFFFFu;
  return H_MEMORY_pvCalloc(1, checkedSize(total));
}

void *HTMemory_realloc(void *p, size_t size) { return H_MEMORY_pvRealloc(p, checkedSize(size)); }

void HTMemory_free(void *p) {
  if (p != nullptr) H_MEMORY_vFree(p);
}

char *HTStrDup(const char *s) {
  if (s == nullptr) return nullptr;
  size_t n = std::strlen(s);
  char *copy = static_cast<char *>(HTMemory_malloc(n + 1));
  std::memcpy(copy, s, n + 1);
  return copy;
}

BOOL_WWW HTMemoryCall_add(HTMemoryCallback *cbf) {
  if (cbf == nullptr) return NO;
  s_callbacks.push_back(cbf);
  return YES;
}

BOOL_WWW HTMemoryCall_delete(HTMemoryCallback *cbf) {
  for (auto it = s_callbacks.begin(); it != s_callbacks.end(); ++it) {
    if (*it == cbf) {
      s_callbacks.erase(it);
      return YES;
    }
  }
  return NO;
}

void HTMemory_setExit(HTMemory_exitCallback *pExit) { s_pExit = pExit; }

HTMemory_exitCallback *HTMemory_exit(void) { return s_pExit; }

void HTMemory_outofmem(const char *name, const char *file, unsigned long line) {
  if (s_pExit != nullptr) s_pExit(name, file, line);
}
