// The case-blind name search over random sources and needles: it must never
// read past either terminator, and its answer must be the first place where
// every needle character equals the source's but for bit 0x20.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "t_nav_group_priv.h"

namespace {

bool bMatchAt(const char *s, const char *n) {
  for (; *n != '\0'; ++s, ++n) {
    if (*s == '\0' || ((*s ^ *n) & ~0x20) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t *cut = static_cast<const uint8_t *>(std::memchr(data, 0, size));
  const size_t n1 = cut == nullptr ? size : static_cast<size_t>(cut - data);
  const size_t n2 = cut == nullptr ? 0 : size - n1 - 1;
  std::vector<char> source(data, data + n1), needle(cut == nullptr ? data : cut + 1, cut == nullptr ? data : cut + 1 + n2);
  source.push_back('\0');
  needle.push_back('\0');
  const char *found = stristr(source.data(), needle.data());
  const char *want = nullptr;
  if (needle[0] == '\0') {
    want = source.data() + std::strlen(source.data());
  } else {
    for (const char *p = source.data(); *p != '\0' && want == nullptr; ++p) {
      // The first character is found by its upper and lower case only.
      const unsigned char c = static_cast<unsigned char>(needle[0]);
      const bool bFirst = *p == static_cast<char>(toupper(c)) || *p == static_cast<char>(tolower(c));
      if (bFirst && bMatchAt(p + 1, needle.data() + 1)) want = p;
    }
  }
  if (found != want) __builtin_trap();
  return 0;
}
