#include "runtime/u_store.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"

#if defined(__SANITIZE_ADDRESS__)
#define U_STORE_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define U_STORE_LEAK_CHECKER 1
#endif
#endif
#ifdef U_STORE_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

void *U_STORE_pvMap(size_t nBytes, const char *pcName) {
  void *p = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    const int err = errno;
    char text[160];
    std::snprintf(text, sizeof text, "%s: %zu bytes not mapped: %s", pcName, nBytes, std::strerror(err));
    ERROR_error(__FILE__, __LINE__, text);
    U_RESET_vReset();
  }
  return p;
}

void U_STORE_SCANNED_PART::vSet(const void *p, size_t nBytes) {
#ifdef U_STORE_LEAK_CHECKER
  if (m_nBytes != 0) __lsan_unregister_root_region(m_p, m_nBytes);
  if (nBytes != 0) __lsan_register_root_region(p, nBytes);
#endif
  m_p = p;
  m_nBytes = nBytes;
}
