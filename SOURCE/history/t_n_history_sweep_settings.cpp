// The history task's reactions to the sweep picture's settings and to the
// head's state reports: a change of how the picture looks asks for the
// colour store to be rebuilt at the next draw; the head's deployment clears
// the raw store and rebuilds.
#include <algorithm>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "fcid.h"
#include "sema_id.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"

namespace {

bool s_bSimOrPos() { return s_u32SystemState == STATE_SIMULATION || s_u32SystemState == STATE_POINT_OF_SALE; }

void s_vClearAndRebuild() {
  L_MUTEX_HOLD hold(RES_MSS);
  T_N_PROCESS_vClearMssBuffer();
  T_N_HISTORY_vRecalculateMSSData();
}

void s_vHeadState(U32 v) {
  if (v == 0 && s_bSimOrPos()) return;
  if (s_u32SystemState == STATE_PLAYBACK && v != 2) return;
  switch (v) {
    case 1:
      s_MSSObject.SweepStatus = SWEEP_NO_PINGING;
      s_bMSSConnected = TRUE;
      if (s_bMSSDeployed) {
        s_bMSSDeployed = FALSE;
        s_vClearAndRebuild();
      }
      break;
    case 2:
      s_bMSSConnected = TRUE;
      s_bMSSDeployed = TRUE;
      s_vClearAndRebuild();
      T_N_HISTORY_vHandleSweepingStatus(CurrentView.load());
      break;
    case 0:
      if (s_bMSSConnected && !s_bSimOrPos()) s_vClearAndRebuild();
      s_bMSSConnected = FALSE;
      s_bMSSDeployed = FALSE;
      s_MSSObject.SweepStatus = SWEEP_NO_PINGING;
      break;
    default:
      log_me("[%d]%s: head state %u ignored", __LINE__, __func__, v);
      break;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

}  // namespace

BOOLEAN T_N_HISTORY_bSweepNewData(FOURCHARID Id, U32 v) {
  switch (Id) {
    case FCID("SMSS"):
      s_u32SweepSensitivity = v;
      T_N_HISTORY_vSweepTable();
      break;
    case FCID("SMSN"):
      s_u32SweepContrast = v;
      if (s_u32SweepGamma != 10) {
        s_u32SweepGamma = 10;
        H_DATABASE_bUpdateValueU32(FCID("SMSG"), 10, P_NORMAL);
      }
      T_N_HISTORY_vSweepTable();
      break;
    case FCID("SMSG"):
      s_u32SweepGamma = v;
      T_N_HISTORY_vSweepTable();
      break;
    case FCID("SMSL"):
      s_u32SweepScanFilter = v;
      break;
    case FCID("SMSC"):
      if (T_N_HISTORY_pcSideScanPalette(v) == nullptr) {
        log_me("[%d]%s: Invalid sweep palette %u, palette %u kept", __LINE__, __func__, v, s_u32SweepscanColor);
        return TRUE;
      }
      s_u32SweepscanColor = v;
      T_N_HISTORY_vSetSonarColorTable(v);
      T_N_HISTORY_vSweepTable();
      break;
    case FCID("YSPS"):
    case FCID("SSPS"):
      // One of 1, 2, 4, 8 or 16; a larger value counts as 16.
      s_u32PPISectorStepFactor = std::min(std::max<U32>(v, 1), MSS_MAX_STEP_FACTOR);
      s_nNumberOfPPISectors = MSS_STEPS;
      break;
    case FCID("SSPB"):
      if (v != 3) H_DATABASE_bUpdateValueU32(FCID("SSPB"), 3, P_NORMAL);
      break;
    case FCID("SMTM"):
      s_bSweepTerrainMode = v != 0 ? TRUE : FALSE;
      break;
    case FCID("YASR"):
      break;
    case FCID("MSSS"):
    case FCID("YMSS"):
      s_vHeadState(v);
      return TRUE;
    default:
      return FALSE;
  }
  s_bPPIDisplayReset = TRUE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}
