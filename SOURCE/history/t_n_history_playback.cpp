// Where playback stands: the ping time stamps of the columns at the picture's
// scrolling edge, read from the column stores, so that the recorded-ping
// reader can turn round at the pings the picture shows.
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"

void T_N_HISTORY_vLookupColumnPingTimeStamps(BOOLEAN bReverseScroll, U32 *pu32TimeStamps) {
  if (pu32TimeStamps == nullptr) return;
  for (BEAM Beam = 0; Beam < 4; ++Beam) {
    const FULL_SCREEN_TSU *pTSUStore = s_sBeamInfo[Beam].pTSUStore;
    if (pTSUStore == nullptr) {
      // Before the stores are set up no column shows a ping.
      pu32TimeStamps[Beam] = 0;
      continue;
    }
    L_MUTEX_HOLD hold(RES_TSU);
    // The ring fills upwards going forwards and downwards in reverse.
    const U32 next = pTSUStore->u32NextFreeColumn % TSU_COLUMNS;
    const U32 column = bReverseScroll ? (next + 1) % TSU_COLUMNS : (next == 0 ? TSU_COLUMNS - 1 : next - 1);
    const TSU_STORE_COLUMN &c = pTSUStore->aTsuStore[column];
    pu32TimeStamps[Beam] = c.u32SamplesInStore != 0 ? c.u32TimeStamp : 0;
  }
}

void T_N_HISTORY_vLookupColumnPingTimeStamps(S32 *ps32TimeStamps) {
  if (ps32TimeStamps == nullptr) return;
  U32 au32[4] = {0, 0, 0, 0};
  T_N_HISTORY_vLookupColumnPingTimeStamps(s_bReverseScroll.load(), au32);
  for (int i = 0; i < 4; ++i) ps32TimeStamps[i] = static_cast<S32>(au32[i]);
}
