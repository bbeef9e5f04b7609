// An owned, zero-terminated path string; positions are 1-based.
#pragma once

#include <cstdint>

typedef struct LString {
  char *text;
} LString;

void LString_LString(LString *s);
void LString_LString2(LString *s, const char *text);
void LString_Destructor(LString *s);
void LString_Set(LString *s, const char *text);
void LString_SetNullStr(LString *s);
char *LString_StrPtr(const LString *s);
uint32_t LString_Length(const LString *s);
int LString_IsEqualString(const LString *s, const char *text);
uint32_t LString_OffsetCharEnd(const LString *s, char c);
void LString_CopyChars(const LString *s, uint32_t first, uint32_t last, LString *d);
void LString_GetExtension(const LString *s, LString *d);
void LString_SplitFilePath(const LString *s, LString *folder, LString *name);
