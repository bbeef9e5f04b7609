// Basic types shared by every module of the unit.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint8_t U8;
typedef uint16_t U16;
typedef uint32_t U32;
typedef uint64_t U64;
typedef int8_t S8;
typedef int16_t S16;
typedef int32_t S32;
typedef int64_t S64;
typedef U8 BOOLEAN;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A data-store id: four ASCII letters, the first in the lowest byte, so that the
// bytes in (little-endian) memory read as the id.
typedef U32 FOURCHARID;

constexpr FOURCHARID FCID(char a, char b, char c, char d) {
  return static_cast<U32>(static_cast<U8>(a)) | (static_cast<U32>(static_cast<U8>(b)) << 8) |
         (static_cast<U32>(static_cast<U8>(c)) << 16) | (static_cast<U32>(static_cast<U8>(d)) << 24);
}

// FCID("CCST"): the id from its four letters.
constexpr FOURCHARID FCID(const char (&s)[5]) { return FCID(s[0], s[1], s[2], s[3]); }

static_assert(FCID("CCST") == 0x54534343u, "first letter in the lowest byte");

// A pixel or a Mercator position.
typedef struct tag_POINT {
  S32 x;
  S32 y;
} POINT;

// Numbers of the runtime's mailboxes and semaphores (sema_id.h, mbox_id.h).
typedef S32 MBOX;
typedef S32 SEMA;
