// The name alphabets while the navigation dialogs are not built: every
// language steps through the English one.
#include <cstring>

#include "navinfo/t_nav_alphabet.h"

namespace {

const char s_acEnglish[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -/+";
constexpr int LAST = static_cast<int>(sizeof s_acEnglish) - 2;

// The place of c in the alphabet, -1 when it is not one of its characters.
int s_nFind(char c) {
  if (c == '\0') return -1;
  const char *p = std::strchr(s_acEnglish, c);
  return p == nullptr ? -1 : static_cast<int>(p - s_acEnglish);
}

}  // namespace

char T_NAV_cNextCharInAlphabet(U32 /*u32Language*/, char c) {
  const int i = s_nFind(c);
  return s_acEnglish[(i < 0 || i == LAST) ? 0 : i + 1];
}

char T_NAV_cPrevCharInAlphabet(U32 /*u32Language*/, char c) {
  const int i = s_nFind(c);
  return s_acEnglish[i <= 0 ? LAST : i - 1];
}
