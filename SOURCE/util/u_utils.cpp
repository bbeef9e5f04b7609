#include "util/u_utils.h"

#include <cstdint>
#include <cstring>

// The program allocator belongs to the runtime library, which the executable
// links beside this one; declared here so that the utilities do not depend on
// the runtime's headers.
void *H_MEMORY_pvMalloc(U32 u32Size);

char *U_UTILS_strdup(const char *str) {
  if (str == nullptr) {
    return nullptr;
  }
  const size_t len = std::strlen(str);
  if (len >= UINT32_MAX) {
    return nullptr;  // beyond any partition
  }
  char *pcCopy = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(len + 1)));
  std::memcpy(pcCopy, str, len + 1);
  return pcCopy;
}
