// Base64 (RFC 4648, standard alphabet with "=" padding). The buffers come from
// the C library heap (not the program allocator); the caller frees them with free().
#pragma once

#include "types.h"

// A new NUL-terminated text of ((nBufferLen + 2) / 3) * 4 characters; NULL for a
// NULL buffer, a length of 0 or less, or when no memory is left.
char *BASE64_pcEncode(const U8 *pu8Buffer, int nBufferLen);

// A new buffer of ((length + 3) / 4) * 3 bytes holding the decoded bytes; their
// number goes to *pnBufferLen. Four characters give three bytes; "=" as third
// character drops two bytes of its group, as fourth one. Characters are not
// validated (see BASE64_bIsBase64): a character outside the alphabet counts as
// its table value's low 6 bits. A text whose length is not a multiple of 4 is
// decoded as if padded: a last group of 2 or 3 characters gives 1 or 2 bytes, a
// lone last character nothing. NULL (and *pnBufferLen 0) for a NULL text or
// when no memory is left.
U8 *BASE64_pu8Decode(const char *pcInput, int *pnBufferLen);

// TRUE when the length is a multiple of 4 (the empty text included), every
// character is in the alphabet or "=", and "=" occurs only among the last three.
BOOLEAN BASE64_bIsBase64(const char *pcInput);
