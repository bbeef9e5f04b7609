// The history task's reactions to the sweep's items: a change of how the
// picture looks asks for the colour store to be rebuilt at the next draw;
// the head's reports and the sweep settings go to the sweep control.
#include <algorithm>

#include "LSVC/l_utils.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "fcid.h"
#include "sema_id.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"

// Takes one changed database item by its id, stores or forwards the value, and returns FALSE only
// for an id it does not handle. Cases that change the look of the picture leave the switch by
// break and reach the common end, which requests a display reset and wakes the view. Cases that
// return TRUE themselves skip that end, because they hand the value to the sweep control or only
// record it. A new picture setting therefore has to end in break to become visible.
BOOLEAN T_N_HISTORY_bSweepNewData(FOURCHARID Id, U32 v) {
  switch (Id) {
    case FCID("SMSS"):
      s_u32SweepSensitivity = v;
      T_N_HISTORY_vSweepTable();
      break;
    case FCID("SMSN"):
      s_u32SweepContrast = v;
      // A contrast change puts gamma back to 10. The local copy is set before the database write,
      // and the write is left out when gamma is 10 already.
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
      // The palette is checked before anything is stored, so an unknown number leaves the current
      // colours in force and causes no redraw.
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
      // The item is held at 3: another value is overwritten, and the arrival of 3 itself writes
      // nothing, which ends the exchange.
      if (v != 3) H_DATABASE_bUpdateValueU32(FCID("SSPB"), 3, P_NORMAL);
      break;
    case FCID("SMTM"):
      s_bSweepTerrainMode = v != 0 ? TRUE : FALSE;
      break;
    case FCID("YASR"):
      break;
    case FCID("MSSS"):
    case FCID("YMSS"):
      T_N_HISTORY_vHeadState(v);
      return TRUE;
    case FCID("YMSE"):
      T_N_HISTORY_vHeadEvent(v);
      return TRUE;
    case FCID("YMRR"):
      T_N_HISTORY_vRetractRequested(v);
      return TRUE;
    case FCID("YMSM"):
      T_N_HISTORY_vDeploymentCount(v);
      return TRUE;
    case FCID("YBT2"):
      s_bRetractButtonPressed = v != 0 ? TRUE : FALSE;
      return TRUE;
    case FCID("YMSC"):
      s_u32NumberOf360Clients = v;
      return TRUE;
    case FCID("YBMT"):
      // 255 leaves the known mount type as it is.
      if (v != 255) T_N_HISTORY_vMountType(v);
      return TRUE;
    case FCID("MBMS"):
      // Acts only when the request differs from the present state, so repeating a value does not
      // deploy or retract again.
      if (s_bPodIsBowMounted == 1 && v == 1 && !s_bMSSDeployed) T_N_HISTORY_vDeployAction();
      if (s_bPodIsBowMounted == 1 && v == 0 && s_bMSSDeployed) T_N_HISTORY_vRetractAction();
      return TRUE;
    case FCID("YSPL"):
      s_MSSObject.SweepStatus = static_cast<SWEEP_STATUS>(v);
      if (v == SIDE_SWEEP && T_N_HISTORY_bIsSweepingView(CurrentView.load())) {
        s_bClearMSSBuffer = TRUE;
        s_s32PPISector = 1200;
      }
      return TRUE;
    case FCID("YASS"):
      T_N_HISTORY_vSweepingSettingWord(v);
      return TRUE;
    case FCID("YISS"):
    case FCID("YISR"):
    case FCID("YQSS"):
    case FCID("YQSR"):
    case FCID("YQSO"):
      T_N_HISTORY_vSweepSector(Id, static_cast<S32>(v));
      return TRUE;
    case FCID("SMHL"):
    case FCID("YMHL"):
      // The unsigned item carries a signed angle: 4294967286 becomes -10 degrees.
      s_s32HeadingOffsetDegrees = static_cast<S32>(v);
      break;
    case FCID("MHLE"):
      s_u32360HeadingOffsetEnabled = v;
      break;
    case FCID("SMDD"):
      T_N_HISTORY_vSweepDepthChanged();
      return TRUE;
    case FCID("SSPO"):
      T_N_HISTORY_vSweepViewOffset(v);
      return TRUE;
    case FCID("SADS"):
    case FCID("YADS"):
      T_N_HISTORY_vAutoDeploySpeed(Id, v);
      return TRUE;
    default:
      return FALSE;
  }
  // The flag is set before the signal so that the woken task finds it.
  s_bPPIDisplayReset = TRUE;
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}
