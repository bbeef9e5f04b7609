// The autopilot's entries in the menus stand in: the menus and the actions
// behind them are not built yet, so each registration only keeps which
// entries would be shown, for the link task's files and its tests. The
// active name is kept and sent to the autopilot as the menus' part does.
#include <cstring>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"
#include "util/u_unicode.h"

using korvel_detail::s_link;

namespace {

U32 s_u32Entries = 0;

void s_vShow(U32 u32Entries, bool bShown) {
  if (bShown) {
    s_u32Entries |= u32Entries;
  } else {
    s_u32Entries &= ~u32Entries;
  }
}

}  // namespace

U32 T_KORVEL_u32MenuEntries(void) { return s_u32Entries; }
void T_KORVEL_vResetMenuEntries(void) { s_u32Entries = 0; }

void T_KORVEL_vRegister_Cancel_Nav(BOOLEAN bActive) { s_vShow(KR_ENTRY_CANCEL_NAV, bActive != FALSE); }
void T_KORVEL_vRegister_ReverseNav_Quickpane(BOOLEAN bRemove) { s_vShow(KR_ENTRY_REVERSE_NAV, bRemove == FALSE); }
void T_KORVEL_vRegister_HoldfixNow_Quickpane(BOOLEAN bRemove) { s_vShow(KR_ENTRY_HOLDFIX_NOW, bRemove == FALSE); }
void T_KORVEL_vRegister_StopRecord_Quickpane(BOOLEAN bRemove) { s_vShow(KR_ENTRY_STOP_RECORD_QP, bRemove == FALSE); }
void T_KORVEL_vRegister_BackTrack_Quickpane(BOOLEAN bRemove) { s_vShow(KR_ENTRY_BACKTRACK, bRemove == FALSE); }
void T_KORVEL_vRegister_ResumeNav_Quickpane(BOOLEAN bRemove) { s_vShow(KR_ENTRY_RESUME_NAV, bRemove == FALSE); }
void T_KORVEL_vRegister_SaveHoldfix_Quickpane(BOOLEAN bRemove) { s_vShow(KR_ENTRY_SAVE_HOLDFIX, bRemove == FALSE); }

void T_KORVEL_vRegister_AutoPilot_Quickpane(BOOLEAN bRemove, BOOLEAN bActive) {
  s_vShow(KR_ENTRY_AUTOPILOT | KR_ENTRY_CANCEL_AUTOPILOT, false);
  if (!bRemove) s_vShow(bActive ? KR_ENTRY_CANCEL_AUTOPILOT : KR_ENTRY_AUTOPILOT, true);
}

// The offset slider only for a contour this unit started; the reverse and
// cancel entries for any contour.
void T_KORVEL_vRegister_FTContour_Quickpane(BOOLEAN bRemove, BOOLEAN bActive) {
  if (bRemove) {
    s_vShow(KR_ENTRY_CONTOUR_OFFSET | KR_ENTRY_REVERSE_NAV | KR_ENTRY_CANCEL_NAV, false);
  } else if (bActive) {
    if (s_link.s_bFTCinitiator) s_vShow(KR_ENTRY_CONTOUR_OFFSET, true);
    s_vShow(KR_ENTRY_REVERSE_NAV | KR_ENTRY_CANCEL_NAV, true);
  }
}

void T_KORVEL_vRegister_Record_Menu(BOOLEAN bRemove, BOOLEAN bStartNotStop) {
  s_vShow(KR_ENTRY_RECORD | KR_ENTRY_STOP_RECORD, false);
  if (!bRemove) s_vShow(bStartNotStop ? KR_ENTRY_RECORD : KR_ENTRY_STOP_RECORD, true);
}

// The name is kept without a terminator when it fills all 12 places; the
// autopilot gets it as 12 UTF-16 units in the current language. Nothing goes
// out while no autopilot is found (it has no address to go to).
void T_KORVEL_vSetActiveStr(const char *pcName) {
  if (pcName == nullptr) return;
  const size_t n = strnlen(pcName, KORVEL_NAME_LEN);
  std::memset(s_link.s_acActiveNameStr, 0, sizeof s_link.s_acActiveNameStr);
  std::memcpy(s_link.s_acActiveNameStr, pcName, n);
  if (!T_KORVEL_bIsUnitFound()) {
    log_me("T_KORVEL: active name kept, no autopilot to send it to");
    return;
  }
  char acName[KORVEL_NAME_LEN + 1] = {};
  std::memcpy(acName, s_link.s_acActiveNameStr, n);
  U32 u32Language = 0;
  H_DATABASE_bFetchU32(FCID("SLNG"), &u32Language, nullptr, nullptr);
  UCHAR16 auName[KORVEL_NAME_LEN + 1] = {};
  U_UNICODE_vFromVC(auName, acName, KORVEL_NAME_LEN + 1, u32Language);
  GMSG_KRVL_U_NAME_CHANGE m{0, KR_CMD_UPDATE_WAKELINE_NAME, {}};
  std::memcpy(m.uName, auName, sizeof m.uName);
  T_KORVEL_vSendToAutopilot(GMSG_ID_KRVL_U_NAME_CHANGE, &DT_KRVL_U_NAME_CHANGE, &m);
}
