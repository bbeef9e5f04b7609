// Bodies of the three built-in bitmap fonts, generated at build time from
// bitmap font sources by tools/grfonts.
#pragma once

#include "types.h"

#include <cstddef>

// 257 offsets of 4 bytes, then the glyph records.
constexpr size_t kFontBody06x09Size = 257 * 4 + 16 * 10;
constexpr size_t kFontBody06x11Size = 257 * 4 + 179 * 12;
constexpr size_t kFontBody09x15Size = 257 * 4 + 179 * 31;

static_assert(kFontBody06x09Size == 1188);
static_assert(kFontBody06x11Size == 3176);
static_assert(kFontBody09x15Size == 6577);

extern const U8 g_au8FontBody06x09[kFontBody06x09Size];
extern const U8 g_au8FontBody06x11[kFontBody06x11Size];
extern const U8 g_au8FontBody09x15[kFontBody09x15Size];
