#include "runtime/u_store.h"

#include <sys/mman.h>
#include <unistd.h>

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
#include <link.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>

namespace {

// The leak checker reads all of every module's static area at each exit, and
// each page of it not yet touched costs a page fault there: the whole unit's
// statics and the sanitizer runtimes' own run to some eighty megabytes, ten
// thousand faults, most of a short process's time. Asked for at the start,
// the kernel maps them all in one call (the untouched zero-filled pages to its
// one page of zeros); a page written later is copied then, as before. A
// kernel without the call maps them at the faults, as before.
int s_iMapStaticArea(dl_phdr_info *pInfo, size_t, void *) {
  const uintptr_t PAGE = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  for (int i = 0; i < pInfo->dlpi_phnum; ++i) {
    const ElfW(Phdr) &ph = pInfo->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) == 0) continue;
    const uintptr_t from = (pInfo->dlpi_addr + ph.p_vaddr) & ~(PAGE - 1);
    const uintptr_t to = (pInfo->dlpi_addr + ph.p_vaddr + ph.p_memsz + PAGE - 1) & ~(PAGE - 1);
    madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_READ);
  }
  return 0;
}

__attribute__((constructor)) void s_vMapStaticAreas() { dl_iterate_phdr(s_iMapStaticArea, nullptr); }

}  // namespace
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
