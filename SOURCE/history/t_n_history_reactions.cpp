// The history task's reactions to the items it follows: transducers and
// sources, the 2-D and imaging pictures' settings, depth ranges and zoom,
// window layouts, the system state and the view. Each runs with lock 28 held.
#include <algorithm>
#include <cmath>

#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "network/t_ethernet.h"
#include "sema_id.h"
#include "sonar/s_fishid.h"
#include "sonar/s_sonar.h"
#include "sonar/s_transducer.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_magnifier.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "texts/text_tables.h"

namespace {

// Last 'SSEN' value acted on. It starts at a value that neither off (0) nor on (1) equals, so the
// first report of either passes the comparison in the reaction and takes effect.
U32 s_u32SSEN = 0xFFFFFFFFu;

// Simulation and point of sale are treated alike: the sources then follow from the simulated
// transducer in 'SSTS', not from the ping masks that the messages bring.
bool s_bSimOrPos() { return s_u32SystemState == STATE_SIMULATION || s_u32SystemState == STATE_POINT_OF_SALE; }

// A fetch that fails counts as sonar off, whatever it may have left in the variable.
bool s_bSonarOn() {
  BOOLEAN on = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("ISEN"), &on, nullptr, nullptr) && on;
}

// The fallback is assigned again after a failed fetch, so the result never depends on what the
// fetch did to v. The item's name must have at least four characters, since exactly four are read.
U32 s_u32Read(const char *i, U32 whenAbsent) {
  U32 v = whenAbsent;
  if (!H_DATABASE_bFetchU32(FCID(i[0], i[1], i[2], i[3]), &v, nullptr, nullptr)) v = whenAbsent;
  return v;
}

// Takes 64 bits so that a caller can multiply before limiting: 150 comes back as 127 and -200 as
// -128, where a plain cast would wrap and turn a strong gain into its opposite.
S8 s_s8Clamp(S64 v) { return static_cast<S8>(std::clamp<S64>(v, -128, 127)); }

// The deepest range any transducer pings.
constexpr float DEEPEST_RANGE_METRES = 1000.0f;

// A depth or range in metres from a settings file, another unit or a sensor,
// before anything converts it: one that is no number is refused, the rest is
// brought within the surface and the deepest range. Each kind of bad value is
// logged once until a good one comes (a sensor repeats itself every ping).
bool s_bDepthFromOutside(float v, const char *id, float *pfMetres, bool *pbLogged) {
  // Tested before the clamp because comparisons with NaN are all false, so NaN would pass through
  // std::clamp unchanged. Infinities are refused here too and not cut to the deepest range.
  const bool bNumber = std::isfinite(v);
  const float f = bNumber ? std::clamp(v, 0.0f, DEEPEST_RANGE_METRES) : 0.0f;
  const bool bGood = bNumber && f == v;
  // A value counts as good only if the clamp left it alone. 1200 gives 1000 and -3 gives 0: both
  // are logged, yet both are still used.
  if (!bGood && !*pbLogged) {
    if (bNumber)
      log_me("[%d]%s: '%s' of %g m taken as %g m (0 to %g m)", __LINE__, __func__, id, static_cast<double>(v),
             static_cast<double>(f), static_cast<double>(DEEPEST_RANGE_METRES));
    else
      log_me("[%d]%s: '%s' is no number: ignored", __LINE__, __func__, id);
  }
  *pbLogged = !bGood;
  // The output is left untouched on refusal. Callers rely on this when they pass a live field, as
  // 'IDEP' and 'SSBR' do: the last good value stays in force.
  if (!bNumber) return false;
  *pfMetres = f;
  return true;
}

// The 'SSTS' transducers for which simulation also adds the 360 source to the local ping mask.
bool s_bSideLooking(U32 t) { return t == 5 || t == 9 || t == 10 || t == 16; }

// Only imaging transducer 2 gets a side gain, five per step of sensitivity: 10 gives 50, while 26
// gives 130 and is held at 127. With another transducer both beams go back to 0, so no gain
// lingers from an earlier choice. The cast comes before the multiplication so that an extreme
// setting cannot overflow.
void s_vSideGains() {
  const S8 g = s_db_TransducerSelectArray[1] == 2 ? s_s8Clamp(5 * static_cast<S64>(db_s32SidebeamSensitivity)) : 0;
  s_sBeamInfo[2].s8Gain = s_sBeamInfo[3].s8Gain = g;
}

// Carries a changed range or unit into whatever the current view derives from it. Call it after
// window 0 holds its new range; at most one of the three view branches runs.
void s_vRangeFollowUp() {
  vCalculateDisplayedDepthRanges(TRUE);
  const LAYER_ID v = CurrentView;
  if (v == SONAR_ZOOM_VIEW_PRIORITY)
    vSetupZoomRange(TRUE);
  else if (bSideBeamViewActive(v))
    vSetSideBeamRange(TRUE);
  else if (v == SONAR_TWINRAY_VIEW_PRIORITY)
    vSetSplitSonarRange();
  // The cursor comes last, once the ranges above have been worked out again.
  if (s_bCursorActive) vUpdateCursorDepthHorizScroll();
}

// Everything that depends on the chosen transducers, in one go. The caller must already have
// stored the new number in s_db_TransducerSelectArray, because the side gains are worked out from
// it. The repaint ends the sequence, so that it draws with the new gains and table.
void s_vTransducerRefresh() {
  T_N_HISTORY_vUpdateAllViews();
  vSetLFBeamRelativeGain(S_TRANSDUCER_u32LFBeamFrequencyHertz());
  S32 view = NO_VIEW_PRIORITY;
  H_DATABASE_bFetchS32(FCID("CVEW"), &view, nullptr, nullptr);
  vSelectPingMode();
  if (bSideBeamViewActive(static_cast<LAYER_ID>(view))) vSetSideBeamRange(TRUE);
  s_vSideGains();
  T_N_HISTORY_v2DTable();
  T_N_HISTORY_vRepaint();
}

// Enabling on 'ISEN', at once.
void s_vEnableNow(U32 m) {
  // An empty mask switches the transducers off and skips the rest of the selection, leaving
  // s_bMSSViewEnabled as it was.
  if (m == 0) {
    S_TRANSDUCER_vEnable(FALSE);
  } else {
    S_TRANSDUCER_vEnable(TRUE);
    if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_2D) && s_db_TransducerSelectArray[0] != 0)
      S_TRANSDUCER_v2DEnable(s_db_TransducerSelectArray[0]);
    // Stays 0 unless an imaging source is in the mask and an imaging transducer has been chosen.
    // The composite call below is made either way and gets that 0.
    U8 ti = 0;
    if ((S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_PV) || S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_FV)) &&
        s_db_TransducerSelectArray[1] != 0) {
      ti = s_db_TransducerSelectArray[1];
      log_me("[%d]%s: imaging transducer %u enabled", __LINE__, __func__, ti);
      S_TRANSDUCER_vImagingEnable(ti);
    }
    S_TRANSDUCER_vCompositeEnable(ti, m);
    if (S_TRANSDUCER_u32GetElementBit(m, SONAR_SOURCE_360)) {
      // Simulation and point of sale use the rotating head whatever 'YST4' selected, so the 360
      // picture can be shown with no such transducer chosen.
      const U8 t4 = s_bSimOrPos() ? TRANSDUCER_ROTATING_360 : s_db_TransducerSelectArray[2];
      if (t4 != 0) {
        S_TRANSDUCER_vOrbvueEnable(t4);
        s_bMSSViewEnabled = TRUE;
      }
      S_TRANSDUCER_vComposite360Enable(t4, m);
    } else if (s_bMSSViewEnabled && !s_bSimOrPos()) {
      // The flag falls when the 360 source leaves the mask, except in simulation and point of
      // sale, where s_vSystemState may have set it for the simulated transducer.
      s_bMSSViewEnabled = FALSE;
    }
  }
  // Outside the branch on the mask, so it also happens when no source is left to enable.
  if (s_bSimOrPos() || s_u32SystemState == STATE_PLAYBACK) H_DATABASE_bUpdateValueU32(FCID("YMSS"), 2, P_NORMAL);
  if (s_u32SystemState == STATE_PLAYBACK) {
    log_me("[%d]%s: playback retracts the 360 head", __LINE__, __func__);
    H_DATABASE_bUpdateValueBoolean(FCID("YMRR"), TRUE, P_NORMAL);
  }
}

void s_vSystemState(U32 v) {
  if (v != s_u32SystemState) {
    // This compares the state being left, so it has to come before s_u32SystemState takes the new
    // value. Leaving playback drops the recorded ping mask, terrain mode, the end-fill flags and
    // reverse scrolling, then rebuilds all four grey-scale tables from the held settings.
    if (s_u32SystemState == STATE_PLAYBACK) {
      s_u32OldPlaybackMode = 8;
      s_u32ReadBeamPingMask = 0;
      s_bTerrainMode = FALSE;
      s_bEndFill = FALSE;
      s_bWaitEndFillDone = FALSE;
      S_FISHID_vSetReverseScroll(FALSE);
      T_N_HISTORY_v2DTable();
      T_N_HISTORY_vFlankvueTable();
      T_N_HISTORY_vSweepTable();
      T_N_HISTORY_vPlumbvueTable();
    }
    vTriggerAllTotalScreenUpdate();
    s_bPPIDisplayReset = TRUE;
    bForceResample = TRUE;
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    s_u32SystemState = v;
  }
  // Outside the comparison above: a repeated report of simulation or point of sale still works the
  // sources out again. The test needs the new state, which has been stored by now.
  if (!s_bSimOrPos()) return;
  // A missing 'SSTS' counts as transducer 10, which is one of the side-looking ones, so the 360
  // source is added then as well.
  const U32 t = s_u32Read("SSTS", 10);
  s_u32LocalPingMask = S_TRANSDUCER_u32GetSonarSources(t);
  if (s_bSideLooking(t)) {
    s_u32LocalPingMask |= SONAR_ELEMENT_360;
    s_db_SonarElementSelect = s_u32LocalPingMask;
    vMenuSweepingSonarSettings(TRUE);
    vMenuPPIDisplay(TRUE);
    s_bCompassReady = TRUE;
    s_bMSSViewEnabled = TRUE;
    H_DATABASE_bUpdateValueU32(FCID("YMSS"), 2, P_NORMAL);
    T_N_HISTORY_vUpdateAllViews();
  }
}

// Imaging palette v of a picture; an unknown number is logged and the
// palette in use stays (a stored or received bad value must not stop the unit).
bool s_bSideScanPalette(U32 v, U32 *pHeld, const char *item) {
  // The lookup doubles as the check and comes before the held number is written, so *pHeld always
  // names a palette that can be loaded again later. Callers rebuild their table and repaint only
  // on true.
  if (T_N_HISTORY_pcSideScanPalette(v) == nullptr) {
    log_me("[%d]%s: Invalid sidescan palette %u in '%s', palette %u kept", __LINE__, __func__, v, item, *pHeld);
    return false;
  }
  *pHeld = v;
  T_N_HISTORY_vSetSonarColorTable(v);
  return true;
}

void s_vBeamChoice(U32 v) {
  // Only beams that the selected 2-D transducer has and that are also supported at present count.
  // With no 'YST1' stored the transducer is taken as 0.
  const U32 b =
      S_TRANSDUCER_u32GetBeamsForTransducerAndSource(s_u32Read("YST1", 0), SONAR_SOURCE_2D) & s_u32SupportedBeams;
  // Choices 0, 1, 2 and 4 are kept; 3 and anything from 5 up become 4. Choices 0 and 4 need an 83
  // or 50 kHz beam, and 2 needs the 455 kHz one; where that is lacking the choice falls back to 1.
  // So a stored 3 ends as 1 on a transducer with neither low beam.
  s_beamSelect = (v < 5 && v != 3) ? static_cast<BEAM>(v) : 4;
  if (!(b & (BEAM_MASK_83_DOWN | BEAM_MASK_50_DOWN)) && (s_beamSelect == 4 || s_beamSelect == 0)) {
    s_beamSelect = 1;
    return;
  }
  if (!(b & BEAM_MASK_455_DOWN) && s_beamSelect == 2) {
    s_beamSelect = 1;
    return;
  }
  vSetupSonarWindows();
  T_N_PROCESS_vClearAllAccumulators();
  vSelectPingMode();
  vTriggerAllTotalScreenUpdate();
  T_N_HISTORY_vEnableShortTransmit(TRUE);
}

void s_vLowerRange(float v) {
  SONAR_WINDOW &w0 = SonarViewInfo.Window[0];
  // The pipeline decides under this lock whether the range is automatic, so
  // the choice and the range it goes with change together.
  L_MUTEX_HOLD hold(RES_S_INFO);
  // Whether the range is automatic is told by the value itself together with the depth unit; there
  // is no separate setting for it in this reaction.
  if (T_N_PING_bAutoDepthRange(v, SonarViewInfo.unitsDepth)) {
    vAutoSelectLowerDepthRange();
    w0.bManualDepthRange = FALSE;
  } else {
    w0.fLowerDisplayedMetres = v;
    w0.bManualDepthRange = TRUE;
    float up = 0.0f;
    // Keeps the upper limit at least the minimum difference above the lower one. With a lower
    // range of 10, a difference of 3 and an upper limit of 8, 10 - 3 = 7 is less than 8, so 'SSUD'
    // becomes 7. The result never goes below the surface.
    if (H_DATABASE_bFetchFloat(FCID("SSUD"), &up, nullptr, nullptr) && v - SonarViewInfo.fMinDepthRangeDifference < up)
      H_DATABASE_bUpdateValueFloat(FCID("SSUD"), std::max(0.0f, v - SonarViewInfo.fMinDepthRangeDifference), P_NORMAL);
  }
  const LAYER_ID view = CurrentView;
  // In these two combined views another window repeats window 0's lower range: window 1 in the
  // first, window 3 in the second. Both the range and its manual flag are copied, or the two would
  // disagree about being automatic.
  SONAR_WINDOW *twin = view == PLUMBVUE_PLUS_2D_VIEW_PRIORITY                 ? &SonarViewInfo.Window[1]
                       : view == PLUMBVUE_PLUS_SIDESCAN_PLUS_2D_VIEW_PRIORITY ? &SonarViewInfo.Window[3]
                                                                              : nullptr;
  if (twin != nullptr) {
    twin->bManualDepthRange = w0.bManualDepthRange;
    twin->fLowerDisplayedMetres = w0.fLowerDisplayedMetres;
  }
  // Still under RES_S_INFO, since the hold lasts to the end of the function.
  s_vRangeFollowUp();
}

void s_vUpperRange(float v) {
  SONAR_WINDOW &w0 = SonarViewInfo.Window[0];
  const bool zoom = CurrentView == SONAR_ZOOM_VIEW_PRIORITY;
  // In the zoom view the new limit is not put into window 0, but the checks on the manual lower
  // range below still run.
  if (!zoom) {
    w0.fUpperDisplayedMetres = v;
    vCalculateDisplayedDepthRanges(FALSE);
  }
  // The user's manual lower range is the saved one: window 0's may not hold it
  // yet, or hold an automatic range worked out for a ping (on another task)
  // that still saw the range automatic. Pushed down from that, a start-up's
  // upper range of 0 would replace the user's range by the shortest.
  float saved = 0.0f;
  // The saved value replaces window 0's only if it can be read, is a finite number, does not
  // itself mean automatic, and differs. Unlike the message's value it has not been through
  // s_bDepthFromOutside, hence the finite test here and the cap at the deepest range.
  if (w0.bManualDepthRange && H_DATABASE_bFetchFloat(FCID("YSLD"), &saved, nullptr, nullptr) &&
      std::isfinite(saved) && !T_N_PING_bAutoDepthRange(saved, SonarViewInfo.unitsDepth) &&
      saved != w0.fLowerDisplayedMetres) {
    w0.fLowerDisplayedMetres = std::min(saved, DEEPEST_RANGE_METRES);
    vCalculateDisplayedDepthRanges(FALSE);
  }
  // The upper limit pushes a manual lower range down ahead of it. With an upper limit of 20, a
  // lower range of 15 and a difference of 3, 20 is greater than 12, so the lower range becomes 23
  // and is saved to 'YSLD'. An automatic range is left alone.
  if (w0.bManualDepthRange && v > w0.fLowerDisplayedMetres - SonarViewInfo.fMinDepthRangeDifference) {
    w0.fLowerDisplayedMetres = v + SonarViewInfo.fMinDepthRangeDifference;
    H_DATABASE_bUpdateValueFloat(FCID("YSLD"), w0.fLowerDisplayedMetres, P_NORMAL);
    vCalculateDisplayedDepthRanges(FALSE);
  }
  if (zoom) return;
  if (CurrentView == SONAR_TWINRAY_VIEW_PRIORITY) vSetSplitSonarRange();
  if (s_bCursorActive) vUpdateCursorDepthHorizScroll();
}

// Depth units; a unit the pictures cannot show is logged and the units in use stay.
void s_vDepthUnits(U32 v) {
  // Checked before the cast, so unitsDepth never holds a unit other than these three through this
  // path.
  if (v != U_METRES && v != U_FEET && v != U_FATHOMS) {
    log_me("[%d]%s: Invalid units %u in 'YUDP', units %u kept", __LINE__, __func__, v,
           static_cast<unsigned>(SonarViewInfo.unitsDepth));
    return;
  }
  SonarViewInfo.unitsDepth = static_cast<UNIT_TYPE>(v);
  T_N_HISTORY_vCalculateMinimumDepthRange();
  // Only an automatic range is chosen anew for the unit. A manual one is held in metres and stays
  // where the user put it.
  if (!SonarViewInfo.Window[0].bManualDepthRange) vAutoSelectLowerDepthRange();
  s_vRangeFollowUp();
}

// The caller works out whether the current view is affected. Where it holds a size or layout
// itself it stores that first, even when the view is not affected.
void s_vLayout(bool inView) {
  if (!inView) return;
  vSetupSonarWindows();
  vTriggerAllTotalScreenUpdate();
  bForceResample = TRUE;
}

bool s_bIn(S32 v, std::initializer_list<S32> set) {
  for (S32 s : set)
    if (v == s) return true;
  return false;
}

}  // namespace

void vSetupZoomLevelOrBottomRangeMenu(void) {
  // Static, so that the table stays valid for as long as the menu may use the pointer it is given.
  static const MENU_LIMITS BottomRangeLimits[] = {{U_FEET, 10.0f, 60.0f, 5.0f},
                                                  {U_METRES, 3.0f, 20.0f, 1.0f},
                                                  {U_FATHOMS, 2.0f, 10.0f, 1.0f},
                                                  {static_cast<UNIT_TYPE>(0), 1.0f, 10.0f, 1.0f}};
  // Works from the held flag, so whoever changes bBottomLockZoom must store it first and then call
  // this, as the 'SSBL' reaction does.
  if (!SonarViewInfo.bBottomLockZoom) {
    U_MENU_bUnregisterHotMenuItem(&SONAR_Bottom_Range, SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    return;
  }
  U_MENU_bRegisterHotSliderMenu(&SONAR_Bottom_Range, &BottomRange_icon, MENU_SONAR_ZOOM, FCID("SSBR"),
                                BottomRangeLimits, nullptr, nullptr, nullptr, M_BASIC, SONAR_ZOOM_VIEW_PRIORITY,
                                SPLIT_FULL_WINDOW);
}

// Dispatches one changed item by its id. The value is read as unsigned, signed and float at once,
// and each case must use the reading that fits its item's type. Several cases write other items
// back to the database, so the unchanged-value tests matter where they stand.
void t_n_history::vHandleNewData(const MESSAGE_NEW_DATA *pMessage) {
  if (pMessage == nullptr) return;
  const DB_DATA_TYPE d = pMessage->dbValue;
  const U32 v = d.u32Val;
  const S32 sv = static_cast<S32>(d.u32Val);
  const float fv = d.fVal;
  // Sees every item before the switch does, including those that a case below leaves early.
  T_N_HISTORY_vZoomWindowSettingChanged(pMessage->FourCharId);
  switch (pMessage->FourCharId) {
    // A. Transducers, sources and sonar on or off.
    case FCID("YST1"):
      // A repeat of the held transducer ends here and costs no refresh.
      if (v == s_db_TransducerSelectArray[0]) break;
      {
        const U32 b = S_TRANSDUCER_u32GetBeamsForTransducerAndSource(v, SONAR_SOURCE_2D);
        s_bTransducerChanged = TRUE;
        s_db_TransducerSelectArray[0] = static_cast<U8>(v);
        vMenuJigging(s_db_TransducerSelectArray[0], s_db_TransducerSelectArray[1]);
        // Compares beams, not transducers: changing to another one with the same 2-D beams sets
        // s_bTransducerChanged but not s_b2DBeamChange.
        if (b != s_u32SupportedBeamsLast2D) {
          s_b2DBeamChange = TRUE;
          s_u32SupportedBeamsLast2D = b;
        }
      }
      // Refreshes if a real transducer was chosen with the sonar on, or if the network supplies
      // the 2-D source. Otherwise the choice is only stored.
      if ((v != 0 && s_bSonarOn()) || S_TRANSDUCER_u32GetElementBit(s_u32NetworkPingMask, SONAR_SOURCE_2D))
        s_vTransducerRefresh();
      break;
    case FCID("YST3"):
      if (v == s_db_TransducerSelectArray[1]) break;
      s_bTransducerChanged = TRUE;
      // Must come before the new number is stored: a change towards transducer 2 and one away from
      // it both count, and the latter shows only in the old value.
      if (v == 2 || s_db_TransducerSelectArray[1] == 2) {
        s_bDaveZaraChange = TRUE;
        log_me("[%d]%s: quad-beam transducer change", __LINE__, __func__);
      }
      s_db_TransducerSelectArray[1] = static_cast<U8>(v);
      log_me("[%d]%s: imaging transducer %u", __LINE__, __func__, v);
      vMenuJigging(s_db_TransducerSelectArray[0], v);
      vMenuSideScanFrequency(v);
      T_N_HISTORY_vHandleSweepingStatus(CurrentView);
      if ((v != 0 && s_bSonarOn()) || S_TRANSDUCER_u32GetElementBit(s_u32NetworkPingMask, SONAR_SOURCE_FV)) {
        log_me("[%d]%s: imaging sources refreshed", __LINE__, __func__);
        s_vTransducerRefresh();
      }
      break;
    case FCID("YST4"):
      if (v == s_db_TransducerSelectArray[2]) break;
      s_bTransducerChanged = TRUE;
      s_db_TransducerSelectArray[2] = static_cast<U8>(v);
      if (v == TRANSDUCER_ROTATING_360) {
        log_me("[%d]%s: 360 transducer", __LINE__, __func__);
        T_N_HISTORY_vUpdateAllViews();
        T_N_HISTORY_vRepaint();
      }
      break;
    case FCID("ELPM"):
      // In simulation the mask in the message is ignored and the local sources come from 'SSTS'.
      if (s_bSimOrPos()) {
        const U32 t = s_u32Read("SSTS", 10);
        s_u32LocalPingMask = S_TRANSDUCER_u32GetSonarSources(t) | (s_bSideLooking(t) ? SONAR_ELEMENT_360 : 0);
        s_db_SonarElementSelect = s_u32LocalPingMask;
      } else {
        s_u32LocalPingMask = v;
        // The selection is the union of both masks, so each of the two mask reactions has to
        // combine its new value with the other's held one.
        s_db_SonarElementSelect = s_u32LocalPingMask | s_u32NetworkPingMask;
      }
      log_me("[%d]%s: local ping mask %u", __LINE__, __func__, s_u32LocalPingMask);
      T_N_HISTORY_vUpdateAllViews();
      break;
    case FCID("ENPM"):
      if (s_bSimOrPos()) {
        // Simulation takes no sources from the network.
        s_u32NetworkPingMask = 0;
        break;
      }
      s_u32NetworkPingMask = v;
      s_db_SonarElementSelect = s_u32NetworkPingMask | s_u32LocalPingMask;
      log_me("[%d]%s: network ping mask %u", __LINE__, __func__, v);
      T_N_HISTORY_vUpdateAllViews();
      break;
    case FCID("ISEN"):
      db_SonarEnabled = v;
      // Switching the sonar off here drops only the local sources. With a local mask of 1 and a
      // network mask of 2, on enables 3 and off still enables 2.
      s_vEnableNow(v != 0 ? (s_u32LocalPingMask | s_u32NetworkPingMask) : s_u32NetworkPingMask);
      break;
    case FCID("SSEN"):
      if (v == s_u32SSEN) break;
      s_u32SSEN = v;
      if (v == 0) {
        s_u32LocalPingMask = 0;
      } else {
        T_ETHERNET_vRestoreSavedSonarSource(&s_u32LocalPingMask);
        const char *keys[3] = {"SN2D", "SNPV", "SNFV"};
        // Bits 0 to 2 of the restored mask match the keys in order: a mask of 5 reports 'SN2D' and
        // 'SNFV'. The mask must be restored before this loop reads it.
        for (U32 e = 0; e < 3; ++e)
          if (s_u32LocalPingMask & (1u << e))
            T_ETHERNET_vNetsourceConnected(FCID(keys[e][0], keys[e][1], keys[e][2], keys[e][3]), 0xFFFFFFFFu);
      }
      break;
    case FCID("CCST"):
      s_vSystemState(v);
      break;

    // B. The 2-D picture.
    case FCID("SSS2"):
      // The order is the same for all the picture settings: hold the value, rebuild the table from
      // the held values, then repaint. A repaint before the rebuild would draw with the old table.
      s_u8FullScreenSensitivity200kHz = static_cast<U8>(v);
      T_N_HISTORY_v2DTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSWF"):
      s_u8EdgeglowLevel = static_cast<U8>(v);
      T_N_HISTORY_v2DTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("YTVG"):
      s_bSelectTvgView = v != 0 ? TRUE : FALSE;
      T_N_HISTORY_v2DTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSBV"):
      SonarViewInfo.BottomView = static_cast<POST_PROCESS_MODE>(v);
      T_N_HISTORY_v2DTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SPAL"):
      T_N_HISTORY_vSet2DColorTable(static_cast<COLOR_PALETTE_ID>(sv));
      T_N_HISTORY_v2DTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSPL"):
      // The palette to load is the stored 'SPAL', not this message's value; palette 1 serves when
      // none is stored.
      T_N_HISTORY_vSet2DColorTable(static_cast<COLOR_PALETTE_ID>(s_u32Read("SPAL", PALETTE1)));
      T_N_HISTORY_v2DTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSS5"):
      // Held even while the beam runs at the other frequency. The gain is applied now only if it
      // concerns the present beam, and a later transducer refresh picks the setting that fits the
      // new frequency.
      s_s8RelativeGainSetting50kHz = s_s8Clamp(sv);
      if (S_TRANSDUCER_u32LFBeamFrequencyHertz() <= 50000) {
        vSetLFBeamRelativeGain(50000);
        T_N_HISTORY_vRepaint();
      }
      break;
    case FCID("SSS8"):
      s_s8RelativeGainSetting83kHz = s_s8Clamp(sv);
      if (S_TRANSDUCER_u32LFBeamFrequencyHertz() >= 83000) {
        vSetLFBeamRelativeGain(83000);
        T_N_HISTORY_vRepaint();
      }
      break;
    case FCID("SSS4"):
      db_s32SidebeamSensitivity = sv;
      s_vSideGains();
      // No repaint is needed while the transducer in use is not the selected one.
      if (S_TRANSDUCER_u8CurrentTransducer(1) == s_db_TransducerSelectArray[1]) T_N_HISTORY_vRepaint();
      break;
    case FCID("CPF2"):
    case FCID("CPFL"):
    case FCID("CPFS"):
    case FCID("CPTS"):
      T_N_HISTORY_v2DTable();
      T_N_HISTORY_vFlankvueTable();
      T_N_HISTORY_vPlumbvueTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("YSSV"):
      s_vBeamChoice(v);
      break;
    case FCID("CSBP"):
      if (v == s_u32ReadBeamPingMask) break;
      s_u32ReadBeamPingMask = v;
      vSelectPingMode();
      // Outside playback the mask change selects the ping mode but leaves the accumulators alone.
      if (s_u32SystemState == STATE_PLAYBACK) T_N_PROCESS_vClearAllAccumulators();
      break;
    case FCID("YSFA"):
      s_FishAlarmSize = v;
      break;
    case FCID("YSFI"):
      SonarViewInfo.bFishID = v != 0 ? TRUE : FALSE;
      break;
    case FCID("SSCI"):
      SonarViewInfo.bColorIntensityBar = v != 0 ? TRUE : FALSE;
      break;
    case FCID("SSDL"):
      SonarViewInfo.u32DepthLines = v;
      break;
    case FCID("SSSP"):
      SonarViewInfo.u32ChartSpeed = v;
      break;
    case FCID("SSTO"):
      bTemperatureOverlay = v != 0 ? TRUE : FALSE;
      bInitialTemperatureCycle = TRUE;
      break;
    case FCID("ISPD"):
      // An invalid speed reaches neither the alarm nor the automatic deployment.
      if (pMessage->bValid) {
        T_N_HISTORY_vSpeedReport(fv);
        T_N_HISTORY_vAutoDeployOnSpeed(fv);
      }
      break;
    case FCID("SSAS"):
      T_N_HISTORY_vSpeedAlarmSetPoint(fv);
      break;
    case FCID("IDEP"): {
      static bool s_bLogged = false;
      // Writes straight into the held depth. A refused reading keeps the last good depth and skips
      // the ping mode selection.
      if (!s_bDepthFromOutside(fv, "IDEP", &s_fCurrentDepth, &s_bLogged)) break;
      vSelectPingMode();
      break;
    }
    case FCID("CSPD"):
      fCurrentPingDepthMetres = fv;
      break;

    // C. The imaging pictures.
    case FCID("SSSC"):
      if (!s_bSideScanPalette(v, &s_u32FVColor, "SSSC")) break;
      T_N_HISTORY_vFlankvueTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SDSC"):
      if (!s_bSideScanPalette(v, &s_u32PVColor, "SDSC")) break;
      T_N_HISTORY_vPlumbvueTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSSS"):
      s_u32SideScanSensitivity = v;
      T_N_HISTORY_vSetSonarColorTable(s_u32FVColor);
      // Sensitivity 0 means automatic: the flag below is set and the table is not rebuilt from a
      // setting of 0. 'SDSS' follows the same rule for the down-looking picture.
      if (v != 0) T_N_HISTORY_vFlankvueTable();
      s_bSideScanAutoSensitivity = v == 0 ? TRUE : FALSE;
      T_N_HISTORY_vRepaint();
      s_bPPIDisplayReset = TRUE;
      break;
    case FCID("SDSS"):
      s_u32PlumbvueSensitivity = v;
      if (v != 0) {
        T_N_HISTORY_vSetSonarColorTable(s_u32PVColor);
        T_N_HISTORY_vPlumbvueTable();
      }
      s_bPlumbvueAutoSensitivity = v == 0 ? TRUE : FALSE;
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSSN"):
      if (v == s_u32SideScanContrast) break;
      s_u32SideScanContrast = v;
      // A contrast change brings gamma back to 10. The held value is set at once, because the
      // tables below are built from it; the database is written only if gamma was something else.
      if (s_u32SideScanGamma != 10) {
        s_u32SideScanGamma = 10;
        H_DATABASE_bUpdateValueU32(FCID("SSSG"), 10, P_NORMAL);
      }
      T_N_HISTORY_vSetSonarColorTable(s_u32FVColor);
      T_N_HISTORY_vFlankvueTable();
      // Both palettes load into the same colour entries, so the last one loaded is the one that
      // stays. The down-looking palette comes second here, as it does for 'SSSL'.
      T_N_HISTORY_vSetSonarColorTable(s_u32PVColor);
      T_N_HISTORY_vPlumbvueTable();
      T_N_HISTORY_vRepaint();
      s_bPPIDisplayReset = TRUE;
      break;
    case FCID("SDSN"):
      if (v == s_u32PlumbvueContrast) break;
      s_u32PlumbvueContrast = v;
      if (s_u32PlumbvueGamma != 10) {
        s_u32PlumbvueGamma = 10;
        H_DATABASE_bUpdateValueU32(FCID("SDSG"), 10, P_NORMAL);
      }
      T_N_HISTORY_vSetSonarColorTable(s_u32PVColor);
      T_N_HISTORY_vPlumbvueTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSSL"):
      s_u32SideScanFilter = v;
      T_N_HISTORY_vSetSonarColorTable(s_u32FVColor);
      T_N_HISTORY_vFlankvueTable();
      T_N_HISTORY_vSetSonarColorTable(s_u32PVColor);
      T_N_HISTORY_vPlumbvueTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SDSL"):
      s_u32PlumbvueFilter = v;
      T_N_HISTORY_vSetSonarColorTable(s_u32PVColor);
      T_N_HISTORY_vPlumbvueTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("YSSF"):
      // 'SSF3' needs the 262 kHz side beam and 'SSF5' the 800 kHz one. Without it the frequency in
      // use stays; other values are taken unchecked.
      if ((v == FCID("SSF3") && !(s_u32SupportedBeams & BEAM_MASK_262_FV)) ||
          (v == FCID("SSF5") && !(s_u32SupportedBeams & BEAM_MASK_800_FV)))
        break;
      s_fcidSideViewFreq = v;
      T_N_HISTORY_vFlankvueTable();
      T_N_HISTORY_vSetSonarColorTable(s_u32PVColor);
      T_N_HISTORY_vPlumbvueTable();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSWV"):
      // Anything above SIDE_BEAM_BOTH is taken as both sides. The value must be held before the
      // windows and the ping mode are set up again.
      db_u32SideBeamView = std::min<U32>(v, SIDE_BEAM_BOTH);
      if (v > SIDE_BEAM_BOTH) db_u32SideBeamView = SIDE_BEAM_BOTH;
      vSetupSonarWindows();
      vSelectPingMode();
      T_N_HISTORY_vRepaint();
      break;
    case FCID("SSVL"): {
      // Taken from the database and not from the message. The starting value here is off, while
      // that of 'SFVN' below is on.
      BOOLEAN b = FALSE;
      H_DATABASE_bFetchBoolean(FCID("SSVL"), &b, nullptr, nullptr);
      s_bSideLineOn = b;
      break;
    }
    case FCID("SFVN"): {
      BOOLEAN b = TRUE;
      H_DATABASE_bFetchBoolean(FCID("SFVN"), &b, nullptr, nullptr);
      s_bFV_Navigation = b;
      break;
    }
    case FCID("FVTM"):
      s_bTerrainMode = v != 0 ? TRUE : FALSE;
      vTriggerAllTotalScreenUpdate();
      break;
    case FCID("FVRO"):
      vSetupSonarWindows();
      vTriggerAllTotalScreenUpdate();
      break;

    // D. Depth ranges and zoom.
    case FCID("YSLD"): {
      // Each depth item has its own flag, so a bad value in one does not silence the log for
      // another.
      static bool s_bLogged = false;
      float f = 0.0f;
      if (s_bDepthFromOutside(fv, "YSLD", &f, &s_bLogged)) s_vLowerRange(f);
      break;
    }
    case FCID("SSUD"): {
      static bool s_bLogged = false;
      float f = 0.0f;
      if (s_bDepthFromOutside(fv, "SSUD", &f, &s_bLogged)) s_vUpperRange(f);
      break;
    }
    case FCID("YUDP"):
      s_vDepthUnits(v);
      break;
    case FCID("YSWA"):
      g_u32SpeedOfSoundInWater = v == 0 ? 1463 : 1500;
      // As with a change of units, an automatic range is chosen again and a manual one kept.
      if (!SonarViewInfo.Window[0].bManualDepthRange) vAutoSelectLowerDepthRange();
      s_vRangeFollowUp();
      break;
    case FCID("SSZL"):
      SonarViewInfo.u32ZoomLevel = v;
      if (CurrentView == SONAR_ZOOM_VIEW_PRIORITY) vSetupZoomRange(FALSE);
      break;
    case FCID("SSBL"):
      SonarViewInfo.bBottomLockZoom = v != 0 ? TRUE : FALSE;
      // Turning the bottom lock on or off forces the zoom range to be set up again; a new zoom
      // level or bottom range asks for it without force.
      if (CurrentView == SONAR_ZOOM_VIEW_PRIORITY) vSetupZoomRange(TRUE);
      vSetupZoomLevelOrBottomRangeMenu();
      break;
    case FCID("SSBR"): {
      static bool s_bLogged = false;
      if (!s_bDepthFromOutside(fv, "SSBR", &SonarViewInfo.fBottomRange, &s_bLogged)) break;
      if (CurrentView == SONAR_ZOOM_VIEW_PRIORITY) vSetupZoomRange(FALSE);
      break;
    }
    case FCID("SSZB"):
      s_s32ZoomBias = sv;
      break;
    case FCID("SSZW"):
      // Held first, so that the window setup that follows can work with the new width.
      s_u32UnZoomedWidth = v;
      vSetupSonarWindows();
      vTriggerAllTotalScreenUpdate();
      break;
    case FCID("SSRW"):
      SonarViewInfo.u32RTSWidth = v;
      vTriggerAllTotalScreenUpdate();
      break;

    // E. Window layout.
    case FCID("SZS2"):
    case FCID("SZDS"):
    case FCID("SZD2"):
    case FCID("SZDZ"):
    case FCID("SZCS"):
    case FCID("SZP2"):
      vSetupSonarWindows();
      vTriggerAllTotalScreenUpdate();
      break;
    case FCID("CSCH"):
      db_u32ComboViewSonarWindowHeight = v;
      // The size is kept in any view, but the windows are laid out again only in views 33 and 35.
      s_vLayout(s_bIn(CurrentView, {33, 35}));
      break;
    case FCID("CSCW"):
      db_u32ComboViewSonarWindowWidth = v;
      s_vLayout(s_bIn(CurrentView, {33, 35}));
      break;
    case FCID("SDBW"):
      s_vLayout(s_bIn(CurrentView, {33, 39, 40, 41, 42}));
      break;
    case FCID("SSQL"):
      SonarViewInfo.eQuadLayout = static_cast<QUAD_LAYOUT>(v);
      s_vLayout(CurrentView == SONAR_SIDEVIEW_AND_DOWN);
      break;

    // F. View and active side.
    case FCID("CVEW"): {
      const LAYER_ID view = static_cast<LAYER_ID>(sv);
      BOOLEAN deployed = s_bMSSDeployed;
      // True only while the head is deployed and the new view is 56, 57 or 58, so a change to any
      // other view clears it.
      H_DATABASE_bUpdateValueBoolean(FCID("SMVW"), (deployed && s_bIn(sv, {56, 57, 58})) ? TRUE : FALSE, P_HIGHEST);
      if (!s_bSimOrPos()) L_SEMA_Signal(SEMA_NVRAM_UPDATE);
      T_N_HISTORY_vSweepViewChanged(view);
      vVerifyAndUpdateWindowSettings(view);
      // The view is known here but not the active side; 'CVAS' below is the reverse. Each passes
      // the unknown value for the half it lacks.
      vCheckKeyRegistration(view, UNKNOWN_SPLIT);
      vMakeCursorInactive();
      break;
    }
    case FCID("CVAS"):
      vCheckKeyRegistration(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(sv));
      vMakeCursorInactive();
      break;
    default:
      // Items with no case above go to the 360 module. Its answer is not used, so an item it does
      // not know either is passed over silently.
      T_N_HISTORY_bSweepNewData(pMessage->FourCharId, v);
      break;
  }
}

// ---- Grey-scale tables from the held settings ----------------------------------------------

void T_N_HISTORY_v2DTable(void) {
  // Gamma and contrast are fixed at 10 for the 2-D picture. It is the only one of the four tables
  // that uses the bottom view and the edge-glow level.
  S_GRAYSCALE_vRecalulateGrayScaleTable(&StandardBeamGrayScaleTable, s_u8FullScreenSensitivity200kHz, 10, 10,
                                        SonarViewInfo.BottomView, s_u8EdgeglowLevel, 0);
}
void T_N_HISTORY_vFlankvueTable(void) {
  // The settings are held as 32 bits and narrowed to 8 here, so they must lie within 0 to 255 to
  // reach the table unchanged. The same goes for the two tables below.
  S_GRAYSCALE_vRecalulateGrayScaleTable(&SidescanGrayScaleTable, static_cast<U8>(s_u32SideScanSensitivity),
                                        static_cast<U8>(s_u32SideScanGamma), static_cast<U8>(s_u32SideScanContrast),
                                        POST_PROCESS_SIDESCAN, 0, 0);
}
void T_N_HISTORY_vPlumbvueTable(void) {
  S_GRAYSCALE_vRecalulateGrayScaleTable(&PlumbvueGrayScaleTable, static_cast<U8>(s_u32PlumbvueSensitivity),
                                        static_cast<U8>(s_u32PlumbvueGamma), static_cast<U8>(s_u32PlumbvueContrast),
                                        POST_PROCESS_SIDESCAN, 0, 0);
}
void T_N_HISTORY_vSweepTable(void) {
  // Not rebuilt by any item's case in the switch directly; among the reactions above only the end
  // of playback calls it.
  S_GRAYSCALE_vRecalulateGrayScaleTable(&SweepscanGrayScaleTable, static_cast<U8>(s_u32SweepSensitivity),
                                        static_cast<U8>(s_u32SweepGamma), static_cast<U8>(s_u32SweepContrast),
                                        POST_PROCESS_SIDESCAN, 0, 0);
}
