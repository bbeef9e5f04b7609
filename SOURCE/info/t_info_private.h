// What the modules of the info task share among themselves: the task state
// the draw functions read, and small helpers for texts, colours and the store.
#pragma once

#include <cstddef>

#include "graphics/g_bitmap.h"
#include "database/h_database.h"
#include "info/t_info.h"

// The alpha the semi-transparent styles blend with.
U8 T_INFO_u8Alpha(void);
// The frame of the propeller animation (0 to 2).
S32 T_INFO_nPropIconId(void);
void T_INFO_vSetPropIconId(S32 nFrame);

namespace info {

// The colour of a colour-table entry.
inline COLOR Color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry & 0xFFu]; }

// The text of a language, English when the language has none.
inline const char *Text(const char *const *ppcTable, U32 nLang) {
  if (ppcTable == nullptr) return "";
  const char *pc = ppcTable[nLang < NUMBER_OF_LANGUAGES ? nLang : 0];
  if (pc == nullptr) pc = ppcTable[0];
  return pc != nullptr ? pc : "";
}
inline const BYTE *Bytes(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }

// A readable item with a valid, non-zero value.
inline bool ValidNonZero(FOURCHARID fcid) {
  U32 u32Value = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr) && bValid && u32Value != 0;
}
inline bool ReadU32(FOURCHARID fcid, U32 *pu32) { return H_DATABASE_bFetchU32(fcid, pu32, nullptr, nullptr) != 0; }
inline bool ReadS32(FOURCHARID fcid, S32 *ps32) { return H_DATABASE_bFetchS32(fcid, ps32, nullptr, nullptr) != 0; }

// The current view is a radar info view or a 360 view: the overlays then draw
// white on black.
bool DarkView(void);

// Copies pcSource into a buffer of u32Size bytes; "---" when it does not fit.
void CopyBounded(char *pcDest, size_t u32Size, const char *pcSource);

}  // namespace info
