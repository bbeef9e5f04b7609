// String helpers with the chart engine's rules: signed characters, only the
// ASCII capitals folded, no destination sizes; and the integer-to-text
// conversion.
#include "CHARTLIB/ut_utils.h"

namespace {

SINT Fold(char c) {
  // The cast gives bytes from 0x80 up a negative value whatever the platform's plain char is, so
  // they miss the capitals test: 'Q' (81) becomes 113, 0xC4 stays -60.
  const SINT v = static_cast<S8>(c);
  return (v >= 'A' && v <= 'Z') ? v + ('a' - 'A') : v;
}

}  // namespace

SINT ut_strlen(const char *s) {
  SINT n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

char *ut_strcpy(char *dst, const char *src) {
  SINT i = 0;
  // Testing after the copy carries the terminator across too, so an empty src still writes one
  // byte.
  do {
    dst[i] = src[i];
  } while (src[i++] != '\0');
  return dst;
}

char *ut_strcat(char *dst, const char *src) {
  ut_strcpy(dst + ut_strlen(dst), src);
  return dst;
}

char *ut_strncpy(char *dst, const char *src, SINT n) {
  // A count below 1 leaves dst untouched, without even a terminator; otherwise up to n + 1 bytes
  // are written.
  if (n <= 0) return dst;
  SINT i = 0;
  for (; i < n && src[i] != '\0'; ++i) dst[i] = src[i];
  dst[i] = '\0';
  return dst;
}

char *ut_strncat(char *dst, const char *src, SINT n) {
  if (n <= 0) return dst;
  ut_strncpy(dst + ut_strlen(dst), src, n);
  return dst;
}

SINT ut_strcmp(const char *a, const char *b) {
  SINT i = 0;
  while (a[i] == b[i] && a[i] != '\0') ++i;
  return static_cast<S8>(a[i]) - static_cast<S8>(b[i]);
}

SINT ut_stricmp(const char *a, const char *b) {
  SINT i = 0;
  while (Fold(a[i]) == Fold(b[i]) && a[i] != '\0') ++i;
  return Fold(a[i]) - Fold(b[i]);
}

SINT ut_strnicmp(const char *a, const char *b, SINT n) {
  if (n < 1) return 0;
  SINT i = 0;
  while (Fold(a[i]) == Fold(b[i]) && a[i] != '\0') {
    if (++i == n) return 0;
  }
  return Fold(a[i]) - Fold(b[i]);
}

char *ut_itoa(SLONG value, char *buffer, SINT radix) {
  if (radix != 2 && radix != 10 && radix != 16) return nullptr;
  // Radix 2 and 16 show the bit pattern of a negative value: -1 in radix 16 is ffffffff.
  U32 magnitude = static_cast<U32>(value);
  char *p = buffer;
  if (radix == 10 && value < 0) {
    *p++ = '-';
    magnitude = 0u - magnitude;
  }
  // Digits come out lowest first and are copied backwards; 32 binary digits are the longest case.
  char digits[33];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[magnitude % static_cast<U32>(radix)];
    magnitude /= static_cast<U32>(radix);
  } while (magnitude != 0);
  while (n > 0) *p++ = digits[--n];
  *p = '\0';
  return buffer;
}
