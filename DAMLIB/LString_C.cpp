#include "LString_C.h"

#include <strings.h>

#include <cstring>

#include "runtime/h_memory.h"

namespace {

char *copyOf(const char *text, size_t n) {
  char *p = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(n + 1)));
  std::memcpy(p, text, n);
  p[n] = '\0';
  return p;
}

}  // namespace

void LString_LString(LString *s) { s->text = nullptr; }

void LString_LString2(LString *s, const char *text) {
  s->text = text != nullptr ? copyOf(text, std::strlen(text)) : nullptr;
}

void LString_Destructor(LString *s) {
  if (s->text != nullptr) H_MEMORY_vFree(s->text);
}

void LString_Set(LString *s, const char *text) {
  if (s->text != nullptr) H_MEMORY_vFree(s->text);
  LString_LString2(s, text);
}

void LString_SetNullStr(LString *s) {
  if (s->text != nullptr) s->text[0] = '\0';
}

char *LString_StrPtr(const LString *s) { return s->text; }

uint32_t LString_Length(const LString *s) { return s->text != nullptr ? static_cast<uint32_t>(std::strlen(s->text)) : 0; }

int LString_IsEqualString(const LString *s, const char *text) {
  return s->text != nullptr && text != nullptr && strcasecmp(s->text, text) == 0 ? 1 : 0;
}

uint32_t LString_OffsetCharEnd(const LString *s, char c) {
  if (s->text == nullptr) return 0;
  const char *last = std::strrchr(s->text, c);
  if (c == '\0' || last == nullptr) return 0;
  return static_cast<uint32_t>(last - s->text) + 1;
}

void LString_CopyChars(const LString *s, uint32_t first, uint32_t last, LString *d) {
  const uint32_t length = LString_Length(s);
  if (length == 0) return;
  const uint32_t end = last < length ? last : length;
  uint32_t start = first < end ? first : end;
  if (start == 0) start = 1;  // positions count from 1
  if (end < start) {
    LString_Set(d, "");
    return;
  }
  const uint32_t n = end - start + 1;
  if (d->text == nullptr || std::strlen(d->text) != n) {
    if (d->text != nullptr) H_MEMORY_vFree(d->text);
    d->text = static_cast<char *>(H_MEMORY_pvMalloc(n + 1));
  }
  std::memmove(d->text, s->text + start - 1, n);
  d->text[n] = '\0';
}

void LString_GetExtension(const LString *s, LString *d) {
  const uint32_t dot = LString_OffsetCharEnd(s, '.');
  if (dot > 0 && dot < LString_Length(s)) {
    LString_CopyChars(s, dot + 1, LString_Length(s), d);
  } else {
    LString_SetNullStr(d);
  }
}

void LString_SplitFilePath(const LString *s, LString *folder, LString *name) {
  const uint32_t slash = LString_OffsetCharEnd(s, '/');
  if (slash > 0) {
    if (folder != nullptr) LString_CopyChars(s, 1, slash, folder);
    if (name != nullptr) {
      if (slash < LString_Length(s)) {
        LString_CopyChars(s, slash + 1, LString_Length(s), name);
      } else {
        LString_Set(name, "");
      }
    }
    return;
  }
  if (folder != nullptr) LString_Set(folder, "");
  if (name != nullptr && LString_Length(s) > 0) LString_CopyChars(s, 1, LString_Length(s), name);
}
