// Leaf routines of the platform layer: 32-bit byte swap, the block copy used
// for full-screen transfers, and the base-36 digit conversions of the
// settings slots. No state, no locks, no allocation.
#pragma once

#include "types.h"

// 0x11223344 -> 0x44332211.
U32 DD_UTIL_EndianSwap(U32 u32Value);

// Copies n bytes (the regions must not overlap); returns dst. n <= 0 copies nothing.
void *DD_UTIL_Memcpy(void *dst, const void *src, int n);

// The base-36 digit of a character, bit 7 ignored: '0'..'9' -> 0..9,
// 'A'..'Z' -> 10..35, anything else (lower case included) -> 0.
U32 DD_UTIL_XlatCapNumeric(U8 c);

// The digit character of 0..35 ('0'..'9', 'A'..'Z'); no range test.
U8 DD_UTIL_FormCapNumeric(U32 v);
