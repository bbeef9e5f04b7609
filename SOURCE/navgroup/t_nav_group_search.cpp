// Searching the manager's items: the case-blind substring search of names.
#include <cctype>
#include <cstring>

#include "t_nav_group_priv.h"

// Characters differing only in bit 0x20 count as equal, as the unit always
// compared names; the source's terminating NUL is never equal to anything,
// so a blank in the needle cannot run the compare past the source's end.
char *stristr(const char *pstrSource, const char *pStrTofind) {
  if (pstrSource == nullptr || pStrTofind == nullptr) return nullptr;
  if (pStrTofind[0] == '\0') return const_cast<char *>(pstrSource + std::strlen(pstrSource));
  const unsigned char c0 = static_cast<unsigned char>(pStrTofind[0]);
  const char up = static_cast<char>(std::toupper(c0)), lo = static_cast<char>(std::tolower(c0));
  for (const char *p = pstrSource;;) {
    const char *a = std::strchr(p, up), *b = std::strchr(p, lo);
    const char *cand = a == nullptr ? b : b == nullptr ? a : (a < b ? a : b);
    if (cand == nullptr) return nullptr;
    size_t i = 1;
    while (pStrTofind[i] != '\0' && cand[i] != '\0' && ((cand[i] ^ pStrTofind[i]) & ~0x20) == 0) ++i;
    if (pStrTofind[i] == '\0') return const_cast<char *>(cand);
    p = cand + 1;
  }
}
