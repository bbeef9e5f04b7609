// What the ping task asks of the sonar history while the history is not built:
// its own side images, the short transmit wanted, the scroll direction of the
// playback modes.
#include "database/h_database.h"
#include "history/t_n_history.h"
#include "view/t_view.h"

BOOLEAN T_N_HISTORY_bGetNon360FVOrQuadViewLastVisited(void) { return TRUE; }
void T_N_HISTORY_vEnableShortTransmit(BOOLEAN) {}

BOOLEAN T_N_HISTORY_bReverseScrollForMode(U32 u32PlaybackMode, BOOLEAN bReverseScroll) {
  if ((u32PlaybackMode >= PLAYBACK_MODE_4XREVERSE && u32PlaybackMode <= PLAYBACK_MODE_REVERSE_SLOW) ||
      u32PlaybackMode == PLAYBACK_MODE_END_FILL)
    return TRUE;
  if ((u32PlaybackMode >= PLAYBACK_MODE_FORWARD_SLOW && u32PlaybackMode <= PLAYBACK_MODE_4XFORWARD) ||
      u32PlaybackMode == PLAYBACK_MODE_STOP)
    return FALSE;
  return bReverseScroll;
}

// No column pipeline, 360 picture or playback scrolling yet.
void T_N_HISTORY_vAddColumns(S32, BEAM, U8) {}
void T_N_HISTORY_vProcessPPISonar(S32, BEAM, U32, BOOLEAN) {}
void T_N_HISTORY_vSetReverseScroll(BOOLEAN, BOOLEAN) {}
