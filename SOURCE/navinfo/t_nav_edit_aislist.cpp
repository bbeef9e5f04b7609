// The AIS target list: a full-screen table of the received targets, eight rows
// at a time, from which the cursor moves onto one. The list follows its
// selected target by MMSI as the pool reorders. The pool's removal notice
// comes from the navigation tick holding the AIS lock, while drawing holds
// lock 10 and waits for the AIS lock; so the notice only records which target
// to follow next, and the list takes it up under lock 10 at its next drawing
// or key.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "ais/ais_exe.h"
#include "ais/ais_pool.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "menu/t_menu.h"
#include "menu/u_menu_controls.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_info.h"
#include "sema_id.h"
#include "t_nav_edit_private.h"
#include "texts/text_tables.h"

namespace {

// Shows the pool's targets in a window of eight rows with one of them selected. The set-up starts
// on the pool's first target, cursor keys move the selection by index and note the MMSI found
// there, and each drawing looks that MMSI up again to correct index and window. Removals arrive
// through a one-entry mailbox, written by T_NAV_vDeleteTargetListIndex and emptied by
// vApplyPending. Where locks are nested, the order is RES_NAV_EDIT, RES_AIS_TARGETS,
// s_PendingLock, and it must stay so to avoid a deadlock.
constexpr U32 COLOR_BACKGROUND = 128, COLOR_PANEL = 129, COLOR_RIM = 130, COLOR_TEXT = 131;
constexpr S32 LIST_ROWS = 8;
// The widths add up to 799, from x = 1 to 800. Cell texts and headings are placed by fixed x
// values elsewhere, the cell texts 7 right of their column's edge, so a changed width means moving
// those as well.
constexpr S32 kColumnWidth[] = {112, 127, 127, 127, 92, 72, 142};

// Indexes count in the pool, not on the screen: the selected row is nSelIndex - nStartIndex. An
// nMMSI of 0 means that no target is followed.
struct AIS_LIST {
  S32 nSelIndex = 0;
  U32 nMMSI = 0;
  U32 nLang = 0;
  S32 nStartIndex = 0;
};
AIS_LIST s_AisList;

// What the removal notice may read without lock 10: whether the list is open
// and which target it follows; and what it leaves for the list to take up.
std::atomic<bool> s_bListOpen{false};
std::atomic<U32> s_nFollowedMMSI{0};
std::mutex s_PendingLock;  // taken last, held only to read or write the values below
bool s_bPending = false;
U32 s_nPendingFrom = 0, s_nPendingTo = 0;

COLOR cColor(U32 n) { return gCOLOR_pcolColorTable[n]; }
const BYTE *pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }
const char *pcText(const char *const (&table)[NUMBER_OF_LANGUAGES]) {
  const char *pc = s_AisList.nLang < NUMBER_OF_LANGUAGES ? table[s_AisList.nLang] : nullptr;
  return pc != nullptr ? pc : table[0];
}
void vClick(bool bGood = true) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// Sets both copies together, since the removal notice, lacking lock 10, reads only the atomic one.
void vFollow(U32 nMMSI) {
  s_AisList.nMMSI = nMMSI;
  s_nFollowedMMSI.store(nMMSI);
}

// Takes up a removal notice (lock 10 held).
void vApplyPending() {
  U32 nFrom = 0, nTo = 0;
  {
    std::lock_guard<std::mutex> g(s_PendingLock);
    if (!s_bPending) return;
    s_bPending = false;
    nFrom = s_nPendingFrom;
    nTo = s_nPendingTo;
  }
  // A notice about a target the cursor has left in the meantime is dropped.
  if (nFrom == s_AisList.nMMSI) vFollow(nTo);
}

// The selected target's place in the pool again, its row kept on the screen
// (lock 10 held).
void vSetSelection() {
  vApplyPending();
  if (s_AisList.nMMSI == 0) return;
  const S32 i = T_NMEA_s32GetAisIndex(s_AisList.nMMSI);
  if (i < 0 || i == s_AisList.nSelIndex) return;
  // Index 5 with start 2 is row 3, so a move to index 9 gives start 6. A move to index 1 would
  // give start -2, which becomes 0, and the target then stands in row 1.
  s_AisList.nStartIndex = i - (s_AisList.nSelIndex - s_AisList.nStartIndex);
  s_AisList.nSelIndex = i;
  if (s_AisList.nStartIndex < 0) s_AisList.nStartIndex = 0;
}

void vPut(BITMAP *pBitmap, S32 x, S32 y, const char *pc) {
  POINT t{x, y};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_11x14_font_def_ptr, pb(pc));
}

// The target's time to the closest approach as hours and minutes, within the
// cell ("--" when none lies ahead).
void vFormatTCPA(double dMinutes, char *pc, size_t n) {
  if (!(dMinutes > 0.0)) {
    std::snprintf(pc, n, "--");
    return;
  }
  // Rounds to the nearest minute, so 89.6 prints as 1:30 and 5999.5 as >99:59. The limit is tested
  // before the conversion because a double too large for an int has no defined result there.
  const double dRounded = dMinutes + 0.5;
  if (dRounded >= 100.0 * 60.0) {
    std::snprintf(pc, n, ">99:59");
    return;
  }
  const int nMinutes = static_cast<int>(dRounded);
  std::snprintf(pc, n, "%d:%02d", nMinutes / 60, nMinutes % 60);
}

void vRowTexts(BITMAP *pBitmap, const ais_DeviceInfo &t, S32 y) {
  const aisTargetINFO &a = t.aisInfo;
  char ac[48];
  if (a.validityFlag[NAME_FLAG_INDEX]) {
    // Bounded by the array, so a name that fills it without a terminator is not read past its end.
    const size_t n = strnlen(a.Name, sizeof a.Name);
    if (n < 10) {
      std::snprintf(ac, sizeof ac, "%.*s", static_cast<int>(n), a.Name);
      vPut(pBitmap, 8, y, ac);
    } else {
      // Longer names take two lines: one of 12 characters shows 8 and a dash above, the other 4
      // below. Characters after the 16th are not shown.
      std::snprintf(ac, sizeof ac, "%.8s-", a.Name);
      vPut(pBitmap, 8, y + 14, ac);
      std::snprintf(ac, sizeof ac, "%.8s", a.Name + 8);
      vPut(pBitmap, 8, y - 14, ac);
    }
  }
  std::snprintf(ac, sizeof ac, "%lu", static_cast<unsigned long>(a.MMSI));
  vPut(pBitmap, 120, y, ac);
  if (a.validityFlag[IMO_FLAG_INDEX]) {
    std::snprintf(ac, sizeof ac, "%lu", static_cast<unsigned long>(a.IMO));
    vPut(pBitmap, 247, y, ac);
  }
  char acTime[INFO_VALUE_STRING_SIZE] = {}, acDate[INFO_VALUE_STRING_SIZE] = {};
  T_INFO_vFormatTime(static_cast<time_t>(t.ReceiveLastTime), TRUE, TRUE, acTime, acDate, nullptr);
  vPut(pBitmap, 374, y, acTime);
  if (a.validityFlag[SOG_FLAG_INDEX]) {
    std::snprintf(ac, sizeof ac, "%.2fkn", a.Sog);
    vPut(pBitmap, 501, y, ac);
  }
  vFormatTCPA(a.TCPA, ac, sizeof ac);
  vPut(pBitmap, 593, y, ac);
  const char *pcReg = GetRegInfoFromMMSI(static_cast<long>(a.MMSI));
  vPut(pBitmap, 665, y, pcReg != nullptr ? pcReg : "");
}

}  // namespace

BOOLEAN T_NAV_vAisTargetListSetup(void) {
  BOOLEAN bShown = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bShown, nullptr, nullptr) || !bShown) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_AisList = AIS_LIST{};
  {
    std::lock_guard<std::mutex> g(s_PendingLock);
    // A notice left from an earlier opening must not move the new selection.
    s_bPending = false;
  }
  U32 nMMSI = 0;
  {
    L_MUTEX_HOLD holdAis(RES_AIS_TARGETS);
    ais_DeviceInfo *p = nullptr;
    if (!T_NMEA_bScanAisPoints(0, &p)) return FALSE;
    nMMSI = p->aisInfo.MMSI;
  }
  vFollow(nMMSI);
  s_AisList.nLang = static_cast<U32>(nCurrentLanguage());
  // Set after the followed MMSI, so a notice that sees the list open has the right target to
  // compare with.
  s_bListOpen.store(true);
  T_NAV_EDIT_vOpen(NAV_AIS_LIST, nullptr, T_NAV_vAisRenderTargetList);
  return TRUE;
}

void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex) {
  if (!s_bListOpen.load()) return;
  // The caller holds the AIS lock (recursive); the later targets have moved down.
  L_MUTEX_HOLD holdAis(RES_AIS_TARGETS);
  std::lock_guard<std::mutex> g(s_PendingLock);
  const U32 nFollowed = s_bPending ? s_nPendingTo : s_nFollowedMMSI.load();
  if (nMMSI == 0 || nMMSI != nFollowed) return;
  const U32 nCount = T_NMEA_u32GetAisNumOfTargets();
  ais_DeviceInfo *p = nullptr;
  U32 nNext = 0;
  // The count is already the reduced one. With 3 left, a removed index 3 was the last, so index 2
  // is taken; a removed index 1 takes the target now at 1. Index 0 leaves nNext at 0, no target
  // followed, and also covers the emptied pool, where nCount - 1 wraps around.
  if (static_cast<U32>(nIndex) > nCount - 1 || nIndex == 0) {
    if (nIndex > 0 && T_NMEA_bScanAisPoints(nIndex - 1, &p)) nNext = p->aisInfo.MMSI;
  } else if (T_NMEA_bScanAisPoints(nIndex, &p)) {
    nNext = p->aisInfo.MMSI;
  }
  // The start of a chain is kept: if A gives way to B and B goes before the list looks, the notice
  // reads from A to C, and the list, still on A, accepts it.
  if (!s_bPending) s_nPendingFrom = nFollowed;
  s_nPendingTo = nNext;
  s_bPending = true;
}

BOOLEAN T_NAV_EDIT_bEditAisListHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr || pMsg->state != KEY_DOWN) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  // Brings only the MMSI up to date; the index is looked up again at the next drawing.
  vApplyPending();
  if (pMsg->key == KEY_BIT_EXIT) {
    s_bListOpen.store(false);
    if (T_NAV_EDIT_eState() == NAV_AIS_LIST) T_NAV_EDIT_vResetState();
    vClick();
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) {
    vClick(false);
    return TRUE;
  }
  // Held to the end, so the count, the scans and the entry behind p belong to the same state of
  // the pool.
  L_MUTEX_HOLD holdAis(RES_AIS_TARGETS);
  const S32 nCount = static_cast<S32>(T_NMEA_u32GetAisNumOfTargets());
  ais_DeviceInfo *p = nullptr;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
      const bool bUp = pMsg->cursor == CURSOR_NORTH;
      const S32 n = s_AisList.nSelIndex + (bUp ? -1 : 1);
      if (n < 0 || n >= nCount) {
        vClick(false);
        break;
      }
      s_AisList.nSelIndex = n;
      if (n < s_AisList.nStartIndex) --s_AisList.nStartIndex;
      // A step is one row, so shifting the window by one is enough: start 0 with n = 8 gives 8 > 7
      // and start 1.
      if (n > s_AisList.nStartIndex + LIST_ROWS - 1) ++s_AisList.nStartIndex;
      if (T_NMEA_bScanAisPoints(n, &p)) vFollow(p->aisInfo.MMSI);
      vClick();
      break;
    }
    case CURSOR_EAST:
      s_bListOpen.store(false);
      T_NAV_EDIT_vResetState();
      T_MENU_vRemoveMenus();
      if (T_NMEA_bScanAisPoints(s_AisList.nSelIndex, &p)) T_NAV_vCursorToAisPoint(p);
      vClick();
      break;
    case CURSOR_WEST:
      vClick(false);
      break;
    default:
      break;
  }
  return TRUE;
}

void T_NAV_vAisRenderTargetList(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (T_NAV_EDIT_eState() != NAV_AIS_LIST) return;
  vSetSelection();
  const S32 H = static_cast<S32>(pBitmap->pixels_high);
  POINT p{0, 37};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_PANEL), &p, 799, static_cast<U32>(H - 38), 6);
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, 800, static_cast<U32>(H - 38), 3);
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const char *pcLast = pcText(AIS_Last_Message);
  const S32 wLast = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(pcLast)));
  const S32 y = H - 24;
  vPut(pBitmap, 8, y, pcText(AIS_Name));
  vPut(pBitmap, 115, y, pcText(AIS_MMSI));
  vPut(pBitmap, 242, y, pcText(AIS_IMO));
  // A heading wider than its column of 127 is made to end at x = 496 and runs out to the left: one
  // 140 wide starts at 356.
  vPut(pBitmap, wLast > 127 ? 496 - wLast : 369, y, pcLast);
  vPut(pBitmap, 506, y, pcText(AIS_Speed));
  vPut(pBitmap, 588, y, pcText(TCPA));
  vPut(pBitmap, 660, y, pcText(AIS_Registration));
  const S32 rSel = s_AisList.nSelIndex - s_AisList.nStartIndex;
  for (S32 r = 0; r < LIST_ROWS; ++r) {
    // Row 0 has its lower edge at H - 87 and each next row lies 51 lower; the row texts sit 16
    // above these edges.
    const S32 yCell = H - 87 - 51 * r;
    S32 x = 1;
    for (S32 w : kColumnWidth) {
      POINT c{x, yCell};
      if (r == rSel) {
        POINT f{x + 1, yCell + 1};
        G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &f, static_cast<U32>(w - 2), 49, 3);
      }
      G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &c, static_cast<U32>(w), 51, 3);
      x += w;
    }
    if (r == rSel) U_MENU_vDrawArrowRight(pBitmap, POINT{786, yCell + 17}, 17, cColor(COLOR_TEXT));
  }
  L_MUTEX_HOLD holdAis(RES_AIS_TARGETS);
  const S32 nCount = static_cast<S32>(T_NMEA_u32GetAisNumOfTargets());
  // The tab goes by the selection, not the window: it shows while the cursor can still move, even
  // when all targets fit on the screen.
  const bool bUp = s_AisList.nSelIndex > 0, bDown = s_AisList.nSelIndex < nCount - 1;
  if (bUp || bDown) {
    POINT tab{741, H - 462};
    T_NAV_vDrawMoreDownTab(pBitmap, &tab, bUp, bDown);
  }
  ais_DeviceInfo *pT = nullptr;
  // The first failed scan ends the loop, leaving the remaining grid rows empty.
  for (S32 k = 0; k < LIST_ROWS && T_NMEA_bScanAisPoints(s_AisList.nStartIndex + k, &pT); ++k)
    vRowTexts(pBitmap, *pT, H - 71 - 51 * k);
}

AIS_LIST_VIEW T_NAV_EDIT_sAisListView(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  vApplyPending();
  return {s_AisList.nSelIndex, s_AisList.nStartIndex, s_AisList.nMMSI};
}
