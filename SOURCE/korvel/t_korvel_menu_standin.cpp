// The autopilot's entries in the menus stand in: the menus and the actions
// behind them are not built yet, so each registration only keeps which
// entries would be shown, for the link task's files and its tests.
#include "t_korvel_private.h"
#include "t_korvel_state.h"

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
