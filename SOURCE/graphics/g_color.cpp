// The program-wide colour lookup table and the autopilot track colours.
#include <array>
#include <cstring>

#include "graphics/g_bitmap.h"

namespace {

// Writable at run time, and an entry's index is its identity, so the order must not change. The
// zeros at 112-127 and 176-191 hold their places to keep later sections at their indices. The
// fixed size makes an extra entry a compile error, but a missing one would shift all that follow
// and leave a zero at the end.
COLOR s_colorLookupTable[256] = {
    // 0-31: sonar picture
    0xFFFF,
    0xB6DF,
    0x45BF,
    0x05AA,
    0x07E0,
    0xB5A0,
    0x07E0,
    0xFC80,
    0xFA40,
    0xF800,
    0xB120,
    0x8800,
    0xB5B4,
    0x424A,
    0x0000,
    0xFFFF,
    0x2480,
    0x248A,
    0x2494,
    0x249F,
    0x25A0,
    0x25AA,
    0x25B4,
    0x25BF,
    0x26C0,
    0x26CA,
    0x26D4,
    0x26DF,
    0x0000,
    0xFFFF,
    0x27F4,
    0x27FF,
    // 32-79: fixed colours and menus
    0x0000,
    0x528A,
    0xA514,
    0xFFFF,
    0xF800,
    0xFBE0,
    0xFFE0,
    0x07E0,
    0x001F,
    0xF81F,
    0xB5A0,
    0x0254,
    0x0000,
    0x424A,
    0x8C94,
    0xB5B4,
    0xFFFF,
    0xF800,
    0xFC80,
    0xFEC0,
    0xFFEA,
    0x0360,
    0x07E0,
    0x000A,
    0x2254,
    0x037F,
    0x6C9F,
    0x8EDF,
    0x0000,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xD6DF,
    0x2254,
    0x000A,
    0x0000,
    0x212A,
    0xF81F,
    0x8FEA,
    0xB5BF,
    0x424A,
    0x4254,
    0x425F,
    0x0000,
    0x0000,
    0xFEC0,
    0x437F,
    // 80-95: icon palette
    0x0000,
    0x424A,
    0x8C94,
    0xB5B4,
    0xFFFF,
    0xF800,
    0xFC80,
    0xFEC0,
    0xFFEA,
    0x0360,
    0x07E0,
    0x000A,
    0x2254,
    0x037F,
    0x6C9F,
    0x8EDF,
    // 96-111: chart, first section
    0xFFFF,
    0x4494,
    0x0000,
    0x424A,
    0xFFFF,
    0x0000,
    0x424A,
    0x0000,
    0x0000,
    0x424A,
    0x26C0,
    0x000A,
    0x0000,
    0x0000,
    0x0000,
    0x0000,
    // 112-127
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 128-143: info boxes, barometer
    0xFFFF,
    0xB5B4,
    0x424A,
    0x0000,
    0xF800,
    0x892A,
    0x8934,
    0x893F,
    0xFFFF,
    0xB5B4,
    0xFFFF,
    0xB5B4,
    0x025F,
    0x0000,
    0x0000,
    0x025F,
    // 144-175: chart, second section from 148
    0xFFFF,
    0xB5B4,
    0x212A,
    0x0000,
    0x0000,
    0x8800,
    0xB7F4,
    0xFFF4,
    0x000A,
    0x880A,
    0x6FFF,
    0x8C94,
    0x424A,
    0xF800,
    0x07E0,
    0xFFE0,
    0x001F,
    0xB254,
    0xB7FF,
    0xFFFF,
    0x236A,
    0x236A,
    0x236A,
    0xD480,
    0x8920,
    0xB5A0,
    0x8800,
    0x8C94,
    0x0000,
    0xFFFF,
    0xFFF4,
    0x0000,
    // 176-191
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 192-255: side-scan sonar from 200
    0x0000,
    0x0000,
    0x0000,
    0x0000,
    0xFFFF,
    0xB5B4,
    0x424A,
    0x0000,
    0xB6C0,
    0xB6CA,
    0xB6D4,
    0xB6DF,
    0xB7E0,
    0xB7EA,
    0xB7F4,
    0xB7FF,
    0xD000,
    0xD00A,
    0xD014,
    0xD01F,
    0xD120,
    0xD12A,
    0xD134,
    0xD13F,
    0xD240,
    0xD24A,
    0xD254,
    0xD25F,
    0xD360,
    0xD36A,
    0xD374,
    0xD37F,
    0xD480,
    0xD48A,
    0xD494,
    0xD49F,
    0xD5A0,
    0xD5AA,
    0xD5B4,
    0xD5BF,
    0xFFFF,
    0xA514,
    0x528A,
    0x0000,
    0xFB60,
    0xFB6A,
    0xFB74,
    0xFB7F,
    0xFC80,
    0xFC8A,
    0xFC94,
    0xFC9F,
    0xFDA0,
    0xFDAA,
    0xFDB4,
    0xFDBF,
    0xFEC0,
    0xFECA,
    0xFED4,
    0xFEDF,
    0xFFE0,
    0xFFEA,
    0xFFF4,
    0xFFFF,
};

// The one colour that differs between the standard and the point-of-sale state
// (today both values are the same).
constexpr POS_COLOR_VARIATION s_POSColorVariationTable[] = {
    {166, 0x236A, 0x236A},
};

// Separate from the lookup table, so palette changes do not reach it. KRCOLOR_MAX fixes the size:
// too many values fail to compile, while too few would leave zeros at the end.
constexpr std::array<COLOR, KRCOLOR_MAX> s_acKorvelColor16Table = {
    0x0000, 0x9000, 0xB7F5, 0xFFF5, 0x000A, 0x900A, 0x6FFF, 0x9495, 0x4A4A, 0xF800, 0x07E0, 0xFFE0,
    0x001F, 0xB255, 0xB7FF, 0xFFFF, 0xE600, 0xE871, 0xF375, 0xEF6E, 0xD23A, 0xFBEA, 0x07FF,
};

}  // namespace

// The pointer is fixed but its entries are not: it shares storage with the functions below, so
// readers see their changes at once, and writes through it change the same table.
COLOR *const gCOLOR_pcolColorTable = s_colorLookupTable;

// The caller must keep start plus count within 256; nothing here checks it. Start 200 with count
// 56 just fits, ending at entry 255. The source must not overlap the table, because memcpy does
// not allow that; G_COLOR moves within it belong to COLOR_vCopyColorTableSection.
void COLOR_vSetColorTableSection(U32 u32StartIndex, U32 u32Count, const COLOR *pcolorSource) {
  if (u32Count != 0) {
    std::memcpy(&s_colorLookupTable[u32StartIndex], pcolorSource, u32Count * sizeof(COLOR));
  }
}

// The counterpart of COLOR_vSetColorTableSection, with the same unchecked range: a section fetched
// here can be put back later with the same start and count.
void COLOR_vFetchColorTableSection(U32 u32StartIndex, U32 u32Count, COLOR *pcolorDest) {
  if (u32Count != 0) {
    std::memcpy(pcolorDest, &s_colorLookupTable[u32StartIndex], u32Count * sizeof(COLOR));
  }
}

void COLOR_vCopyColorTableSection(U32 u32SourceIndex, U32 u32DestinationIndex, U32 u32Count) {
  // Upwards one by one, as callers that shift a palette by a few entries expect.
  for (U32 i = 0; i < u32Count; ++i) {
    // Direction matters when the ranges overlap. Moving entries down, as from 11 to 10, keeps them
    // intact; copying three from 10 to 11 repeats entry 10 in 11, 12 and 13, because each read
    // sees the previous write. A memmove would behave differently.
    s_colorLookupTable[u32DestinationIndex + i] = s_colorLookupTable[u32SourceIndex + i];
  }
}

// Touches only the indices listed in the variation table; other entries keep whatever was last
// written to them. A further differing colour needs just another row there.
void COLOR_vSetPOSPalette() {
  for (const auto &row : s_POSColorVariationTable) {
    s_colorLookupTable[row.u32Index] = row.colorPOS;
  }
}

// Undoes COLOR_vSetPOSPalette for the same indices, not a reset of the whole table. It also
// overwrites anything a section call had put at index 166.
void COLOR_vSetStandardPalette() {
  for (const auto &row : s_POSColorVariationTable) {
    s_colorLookupTable[row.u32Index] = row.colorStandard;
  }
}

COLOR COLOR_vGetKorvelColorDef(U32 u32ColorIndex) {
  // KRCOLOR_MAX itself and anything above fall back to the first colour, so a caller cannot tell a
  // bad index from index 0. A negative number converted to U32 becomes large and ends up here too.
  if (u32ColorIndex >= s_acKorvelColor16Table.size()) {
    return s_acKorvelColor16Table[0];
  }
  return s_acKorvelColor16Table[u32ColorIndex];
}
