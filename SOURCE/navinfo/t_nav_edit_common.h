// Small pieces the waypoint, route and share dialogs use alike: colours of the
// table, texts in the dialog's language, the clicks, the link and the list
// order settings.
#pragma once

#include <algorithm>

#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/u_keyboard.h"
#include "nav/u_nav_twr.h"
#include "sema_id.h"

namespace navedit {

inline COLOR cColor(U32 n) { return gCOLOR_pcolColorTable[n]; }
inline const BYTE *pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }
// The text of language nLang, English where it has none.
inline const char *pcText(const char *const (&table)[NUMBER_OF_LANGUAGES], U32 nLang) {
  const char *pc = nLang < NUMBER_OF_LANGUAGES ? table[nLang] : nullptr;
  return pc != nullptr ? pc : table[0];
}
inline void vClick(bool bGood = true) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
// The click of a step that a held key repeats: only on the first message.
inline void vStepClick(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->count <= 1) vClick();
}
// 'SNLF': a linked unit has been found; unreadable counts as none.
inline bool bLinkFound() {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SNLF"), &b, nullptr, nullptr) && b;
}
// 'SNWS', the waypoint list order: name when unset, the last order beyond it.
inline NAV_WPT_SORT_ORDER eStoredOrder() {
  U32 u = 0;
  if (!H_DATABASE_bFetchU32(FCID("SNWS"), &u, nullptr, nullptr)) u = 0;
  return static_cast<NAV_WPT_SORT_ORDER>(std::min<U32>(u, NAV_WPT_SORT_BY_WAYPOINTS));
}

}  // namespace navedit
