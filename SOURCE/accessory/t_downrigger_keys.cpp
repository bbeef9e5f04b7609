// The downrigger views' keys: the cursor pad moves the selection from unit to
// unit (a link is selected through its first unit), and the zoom keys change
// the chart scale of the split view. Every key that does nothing is refused
// with its own click.
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "fcid.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "sema_id.h"
#include "t_downrigger_private.h"
#include "view/u_view.h"

using namespace downrigger;

namespace {

constexpr S32 SCALE_MIN_FOR_ZOOM_IN = 9, SCALE_MAX_FOR_ZOOM_OUT = 24;

void vAccept() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void vRefuse() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

// A unit is skipped when a lower-numbered unit shares its link.
bool bSkipped(U32 i) {
  const U8 link = s_aDownrigger[i].u8LinkNo;
  if (link == 0) return false;
  for (U32 j = 0; j < i; ++j)
    if (s_aDownrigger[j].u8LinkNo == link) return true;
  return false;
}

bool bZoom(bool bIn) {
  S32 scale = 0;
  if (U_VIEW_eCurrentView() != CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY ||
      !H_DATABASE_bFetchS32(FCID("SNCS"), &scale, nullptr, nullptr))
    return false;
  if (bIn ? scale < SCALE_MIN_FOR_ZOOM_IN : scale > SCALE_MAX_FOR_ZOOM_OUT) return false;
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), bIn ? scale - 1 : scale + 1, P_NORMAL);
  return true;
}

}  // namespace

U32 T_DOWNRIGGER_u32CursorStep(U32 u32Count) { return u32Count >= 50 ? 10 : u32Count >= 10 ? 5 : 1; }

BOOLEAN T_DOWNRIGGER_bMoveSelection(BOOLEAN bRight) {
  const U32 n = s_u8NumDownRiggers < DL_MAX_DOWNRIGGERS ? s_u8NumDownRiggers : DL_MAX_DOWNRIGGERS;
  if (n == 0) return FALSE;
  const U32 start = s_u8ActiveDownrigger < n ? s_u8ActiveDownrigger : 0;
  U32 i = start;
  do {
    i = bRight ? (i + 1) % n : (i + n - 1) % n;
  } while (i != start && bSkipped(i));
  if (i == start) return FALSE;
  s_u8ActiveDownrigger = static_cast<U8>(i);
  return TRUE;
}

void T_DOWNRIGGER_vRegisterViewKeys(void) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const bool bWanted = eView == DOWNRIGGER_VIEW_PRIORITY ||
                       (eView == CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY && U_VIEW_eCurrentSplit() != SPLIT_RIGHT_WINDOW);
  if (bWanted == (s_bViewKeysRegistered != FALSE)) return;
  if (bWanted)
    U_KEYBOARD_bRegisterKeys(M_DOWNRIGGER, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_VIEW);
  else
    U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, KEY_BIT_CURSOR);
  s_bViewKeysRegistered = bWanted ? TRUE : FALSE;
}

void T_DOWNRIGGER_vHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  L_MUTEX_HOLD hold(RES_DOWNLINK);
  switch (pMsg->key) {
    case KEY_BIT_CURSOR:
      if (pMsg->state != KEY_DOWN) return;
      if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST) {
        if (T_DOWNRIGGER_bMoveSelection(pMsg->cursor == CURSOR_EAST ? TRUE : FALSE))
          vAccept();
        else
          vRefuse();
        return;
      }
      // Moving a unit from the view comes with its set-up values.
      vRefuse();
      return;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
      if (pMsg->state != KEY_DOWN) return;
      if (bZoom(pMsg->key == KEY_BIT_ZOOM_IN))
        vAccept();
      else
        vRefuse();
      return;
    default:
      if (pMsg->state == KEY_DOWN) vRefuse();
      return;
  }
}
