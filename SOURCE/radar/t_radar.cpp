// The radar task: registers the radar views once a scanner is known, keeps
// the radar's display settings, follows the radar state in 'CRSE', takes the
// zoom, cursor, INFO and EXIT keys on a radar view and keeps its own copy of
// the picture for the view to draw.
#include <cmath>
#include <initializer_list>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart.h"
#include "fcid.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "radar/t_radar_data.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_radar_private.h"

namespace radar {

// Runs the radar task: one loop waits on its semaphores, reads the mailbox empty and handles
// messages one at a time. Database changes arrive as new-data messages and are copied into the
// statics below, which the drawing code and the other radar sources also use. Keys go to whichever
// adjustment or message is active, otherwise to zoom and cursor. The views exist only while a
// scanner is known: the radar state registers and removes them. T_RADAR_vInit must finish first,
// because it resets the statics before the stored settings are loaded.
RADAR_STATE s_eRadarState;
U32 s_u32SystemState;
BOOLEAN s_bRunSystemFlag;
BOOLEAN s_bPOS_mode;
// Selects how many ranges can be used, see T_RADAR_u32NumberOfRanges; 0 until a model is known.
U32 s_u32ModelCode;
BOOLEAN s_bUnitFound;
// TRUE while the layers are registered. It keeps repeated state messages from registering them
// again.
BOOLEAN s_bViewSetup;
LAYER_ID s_eCurrentView;
// Pairs each key registration with one removal, however often the view changes.
BOOLEAN s_bKeysRegistered;
BOOLEAN s_bAisConnected;
BOOLEAN s_bRadarReadyShown;
float s_fRadarRangeInNM;
// An index below RADAR_RANGE_COUNT or RADAR_RANGE_NONE; T_RADAR_vSetRangeIdx keeps it so.
U32 s_u32RangeIdx;
U8 s_u8NumberOfRangeRings;
float s_fRadarRangeInterval;
// 0 means there is no scale, either for lack of a range or because the computed distance was zero.
float s_fPixelsPerMM;
RADAR_ORIENTATION s_eRadarOrientation;
RADAR_COLOR_PALETTE s_eRadarColorPalette;
BOOLEAN s_bRangeRingOverlayOn;
BOOLEAN s_bBearingScaleOn;
BOOLEAN s_bAisOverlayOn;
BOOLEAN s_bNavigationOverlayOn;
float s_fEbl[2];
float s_fVrm[2];
// The task's own copy of the picture, refreshed on each valid 'CRDR' message, so drawing does not
// depend on the receiver's buffer.
std::array<U8, RADAR_IMAGE_BYTES> s_RadarImageData;

// Also resets statics that the menu, cursor and message sources use. A new radar static needs its
// start value here, since T_RADAR_vInit relies on this call.
void vResetState(void) {
  s_eRadarState = RADAR_STATE_NOT_PRESENT;
  s_u32SystemState = 0;
  s_bRunSystemFlag = s_bPOS_mode = FALSE;
  s_u32ModelCode = 0;
  s_bUnitFound = s_bViewSetup = s_bKeysRegistered = s_bAisConnected = s_bRadarReadyShown = FALSE;
  s_psRadarMsgShowing = nullptr;
  s_bAutoTuneFailMsg = s_bRadarTriggerDelayMsg = s_bRadarRestartTransmissionMsg = FALSE;
  s_u32AutoTune = s_u32ManualTune = 0;
  s_bRemoteStartedAutoTune = FALSE;
  s_bInstallationMenuSetup = s_bIsAisMenuSetup = s_bSectorMenuSet = FALSE;
  // Timers are cancelled before the banner records are cleared just below, while those records
  // still describe what is showing.
  for (SEMA sema : {SEMA_TIMER_RADAR_UPDATE, SEMA_TIMER_RADAR_STANDBY_MSG, SEMA_TIMER_RADAR_SIM_MSG})
    T_RADAR_vCancelTimer(sema);
  s_StandbyBanner = s_SimBanner = RadarBanner{};
  s_eCurrentView = static_cast<LAYER_ID>(0);
  // A placeholder until the master sends a range; T_RADAR_fCalcPixelsPerMM then replaces it.
  s_fRadarRangeInNM = 0.125f;
  s_u32RangeIdx = RADAR_RANGE_NONE;
  s_u8NumberOfRangeRings = 2;
  s_fRadarRangeInterval = 0;
  s_fPixelsPerMM = 0;
  s_eRadarOrientation = RADAR_HEADUP;
  s_eRadarColorPalette = RADAR_COLOR_PALETTE1;
  s_bRangeRingOverlayOn = s_bBearingScaleOn = s_bAisOverlayOn = TRUE;
  s_bNavigationOverlayOn = FALSE;
  // Both bearing lines and both range markers start as not set. vWriteSettings stores these same
  // values.
  s_fEbl[0] = s_fEbl[1] = s_fVrm[0] = s_fVrm[1] = RADAR_NOT_SET;
  s_RadarImageData.fill(0);
  s_bEblVrmInProgress = s_bHeadingLineAdjustmentInProgress = s_bSectorBlankingInProgress = FALSE;
  s_u8EblVrm = 0;
  s_u32HeadingLineAdjustment = s_u32SectorBlankingStart = s_u32SectorBlankingEnd = 0;
  s_eSectorBlankingState = SECTOR_BLANKING_STATE_NONE;
  s_s8SectorFillDirection = 0;
  s32Delta = 0;
  s_ReadoutBoxDraw = READOUTBOX_NOT_DRAWING;
  s_u32CursorWaypoint = 0xFFFF;
  s_ptLastSnap = POINT{};
}

void vClick(BOOLEAN bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
void vRedraw(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

}  // namespace radar

using namespace radar;

// Rings by range index, in step with the range table: index 3 has 3 rings, index 6 has 8. An entry
// of 0 would mean no rings, and the interval is then not divided.
const U8 s_au8NumberOfRangeRings[RADAR_RANGE_COUNT] = {2, 2, 2, 3, 4, 6, 8, 6, 8, 6, 8, 6, 8, 6, 8, 6, 8};

namespace {

constexpr FOURCHARID SVRD = FCID("SVRD"), SVRC = FCID("SVRC"), SZRC = FCID("SZRC"), SRRC = FCID("SRRC"),
                     SRAO = FCID("SRAO"), SRRO = FCID("SRRO"), SRRR = FCID("SRRR"), SRBS = FCID("SRBS"),
                     SRWO = FCID("SRWO"), CRE1 = FCID("CRE1"), CRE2 = FCID("CRE2"), CRV1 = FCID("CRV1"),
                     CRV2 = FCID("CRV2"), TRDR = FCID("TRDR"), ILAT = FCID("ILAT"), ILON = FCID("ILON"),
                     ILTD = FCID("ILTD"), ILND = FCID("ILND");

// Entries after the first are null in these name tables.
const char *const kRadarView[NUMBER_OF_LANGUAGES] = {"Radar View"};
const char *const kComboView[NUMBER_OF_LANGUAGES] = {"Chart/Radar Combo View"};
const char *const kSimulation[NUMBER_OF_LANGUAGES] = {"Simulation"};
const char *const kPOS[NUMBER_OF_LANGUAGES] = {"Optional Accessory Required to Support This View"};

// The default is returned when the database has no value, so callers can pass the current setting
// to keep it.
BOOLEAN bFlag(FOURCHARID id, BOOLEAN bDefault) {
  BOOLEAN b = bDefault;
  return H_DATABASE_bFetchBoolean(id, &b, nullptr, nullptr) ? b : bDefault;
}

// Stores the current statics, so they must hold the wanted values before the call. The two
// callers' cases differ only in the priority, 2 or 14.
void vWriteSettings(U32 u32Priority) {
  auto b = [u32Priority](FOURCHARID id, BOOLEAN v) {
    H_DATABASE_bUpdateEverythingBoolean(id, v, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  };
  auto u = [u32Priority](FOURCHARID id, U32 v) {
    H_DATABASE_bUpdateEverythingU32(id, v, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  };
  auto f = [u32Priority](FOURCHARID id, float v) {
    H_DATABASE_bUpdateEverythingFloat(id, v, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  };
  b(SVRD, TRUE);
  b(SVRC, TRUE);
  // 'SZRC' is the id both halves of the combo view are registered with, so the two share one split
  // position.
  H_DATABASE_bUpdateEverythingS32(SZRC, 40, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  u(SRRC, s_eRadarColorPalette);
  b(SRAO, s_bAisOverlayOn);
  u(SRRO, s_eRadarOrientation);
  b(SRRR, s_bRangeRingOverlayOn);
  b(SRBS, s_bBearingScaleOn);
  b(SRWO, s_bNavigationOverlayOn);
  f(CRE1, s_fEbl[0]);
  f(CRE2, s_fEbl[1]);
  f(CRV1, s_fVrm[0]);
  f(CRV2, s_fVrm[1]);
}

// A stored number outside the three palettes falls back to the first, so the cast cannot produce
// an unknown palette.
RADAR_COLOR_PALETTE ePalette(U32 v) {
  return (v >= RADAR_COLOR_PALETTE1 && v <= RADAR_COLOR_PALETTE3) ? static_cast<RADAR_COLOR_PALETTE>(v)
                                                                   : RADAR_COLOR_PALETTE1;
}

void vSectorState(void) {
  // One end different from 0 is enough for a sector, so 0 to 30 exists and 0 to 0 means none.
  s_eSectorBlankingState = (s_u32SectorBlankingStart != 0 || s_u32SectorBlankingEnd != 0)
                               ? SECTOR_BLANKING_STATE_EXIST
                               : SECTOR_BLANKING_STATE_NONE;
  const BOOLEAN bSet = s_eSectorBlankingState != SECTOR_BLANKING_STATE_NONE ? TRUE : FALSE;
  // The menu call is a toggle, so it may run only when the menu differs from the new state. Before
  // the installation menu is built there is nothing to change.
  if (s_bInstallationMenuSetup && bSet != s_bSectorMenuSet) T_RADAR_vToggleSectorBlankingMenu();
}

// Zooming writes only 'CRRG'; the range index follows from the master.
void vZoom(BOOLEAN bIn) {
  float range = 0;
  // The last usable entry depends on the model: with 14 ranges it is index 13, although the table
  // goes on.
  const U32 n = T_RADAR_u32NumberOfRanges(s_u32ModelCode);
  // Refuses without a range, or at the end of the table in the wanted direction. The negated
  // comparisons also refuse a range that is not a number.
  if (!H_DATABASE_bFetchFloat(radar_id::CRRG, &range, nullptr, nullptr) ||
      (bIn ? !(range > s_RadarRangeInNMTable[0]) : !(range < s_RadarRangeInNMTable[n - 1]))) {
    vClick(FALSE);
    return;
  }
  auto write = [](float r) {
    H_DATABASE_bUpdateEverythingFloat(radar_id::CRRG, r, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  };
  // The loop below starts at 1 so that i - 1 stays valid, which leaves zooming out from the
  // smallest range to this branch.
  if (!bIn && range == s_RadarRangeInNMTable[0]) {
    write(s_RadarRangeInNMTable[1]);
  } else {
    // Looks for an exact match, which works for ranges taken from this same table. From index 5,
    // zooming in writes entry 4 and zooming out entry 6. A range that is not in the table writes
    // nothing.
    for (U32 i = 1; i < n; ++i) {
      if (s_RadarRangeInNMTable[i] != range) continue;
      if (bIn) write(s_RadarRangeInNMTable[i - 1]);
      else if (i < n - 1) write(s_RadarRangeInNMTable[i + 1]);
      break;
    }
  }
  vClick(TRUE);
}

void vCheckKeyRegistration(LAYER_ID v) {
  // The unknown split stands for the current one, so on the combo view the keys are taken only
  // while the right half is active.
  const BOOLEAN mine = T_RADAR_bIsMyRadarView(v, UNKNOWN_SPLIT);
  if (mine && !s_bKeysRegistered) {
    U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                             REGISTER_VIEW);
    U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
    s_bKeysRegistered = TRUE;
  } else if (!mine && s_bKeysRegistered) {
    // Removes INFO and EXIT too, although they are not registered here, so that none of the task's
    // keys stays behind on another view.
    U_KEYBOARD_bUnregisterKeys(M_RADAR, KEY_BIT_INFO | KEY_BIT_ZOOM_OUT | KEY_BIT_ZOOM_IN | KEY_BIT_CURSOR | KEY_BIT_EXIT);
    s_bKeysRegistered = FALSE;
  }
  // Done on each view change, also between two radar views, so a cursor does not carry over.
  T_RADAR_vMakeCursorInactive();
  s_eCurrentView = v;
}

}  // namespace

// Model 10 has 17 ranges, model 14 has 16, and others, including the unknown model 0, have 14. The
// result is a count, so the last index is one less.
U32 T_RADAR_u32NumberOfRanges(U32 u32Model) { return u32Model == 10 ? 17 : u32Model == 14 ? 16 : 14; }

// Unknown arguments are replaced by the current view and split. The full radar view counts
// whatever the split; the combo view counts only with its right half, since the left shows the
// chart.
BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  const SPLIT_WINDOW_TYPE s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  return (v == RADAR_VIEW_PRIORITY || (v == RADAR_PLUS_CHART_VIEW_PRIORITY && s == SPLIT_RIGHT_WINDOW)) ? TRUE : FALSE;
}
// On the combo view the current split decides, so the answer is FALSE while the chart half is
// active. Elsewhere the split passed has no influence.
BOOLEAN T_RADAR_bIsMyRadarInfoView(LAYER_ID eView) {
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  return T_RADAR_bIsMyRadarView(v, v == RADAR_PLUS_CHART_VIEW_PRIORITY ? UNKNOWN_SPLIT : SPLIT_FULL_WINDOW);
}
// FALSE on the full radar view, which separates this from T_RADAR_bIsMyRadarView.
BOOLEAN T_RADAR_bIsMyRadarSplitView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  return v == RADAR_PLUS_CHART_VIEW_PRIORITY ? T_RADAR_bIsMyRadarView(v, eSplit) : FALSE;
}
// Spreads 0 to 100 percent over the width right of a minimum of 160 pixels. With a width of 800,
// 40 percent gives 640 * 40 / 100 + 160 = 416; 0 gives 160 and 100 gives 800.
S32 T_RADAR_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent) {
  return (s32ViewWidth - 160) * s32PositionPercent / 100 + 160;
}
void T_RADAR_vSetAisConnected(BOOLEAN bConnected) { s_bAisConnected = bConnected; }

// Measures how far the range reaches northwards in the chart's metre coordinates and divides 240
// by that distance. It also updates s_fRadarRangeInNM, so callers that need the range must read it
// afterwards.
float T_RADAR_fCalcPixelsPerMM(void) {
  POSITION pos{0, 0};
  float lat = 0, lon = 0;
  BOOLEAN vLat = FALSE, vLon = FALSE;
  // Both coordinates must be present and valid; otherwise the scale is worked out at latitude and
  // longitude 0 rather than with half a position.
  if (H_DATABASE_bFetchFloat(ILTD, &lat, &vLat, nullptr) && H_DATABASE_bFetchFloat(ILND, &lon, &vLon, nullptr) &&
      vLat && vLon) {
    pos.lat = lat;
    pos.lon = lon;
  }
  POINT a{}, b{};
  nv_DegrToMeter(&pos, &a);
  float range = 0;
  // Without a range there is no scale: 0, which the cursor refuses.
  if (!H_DATABASE_bFetchFloat(radar_id::CRRG, &range, nullptr, nullptr) || !(range > 0)) return 0;
  s_fRadarRangeInNM = range;
  // A nautical mile is one minute of latitude, so a range of 6 adds 0.1 degree.
  pos.lat += range / 60.0;
  nv_DegrToMeter(&pos, &b);
  const S32 d = a.y - b.y;
  // A very small range can round to the same metre value, and 0 then avoids the division.
  return d == 0 ? 0.0f : 240.0f / static_cast<float>(std::abs(d));
}

// The single place where index, rings, scale and ring interval change together.
void T_RADAR_vSetRangeIdx(U32 u32Idx) {
  // An index outside the tables means no range: no rings until one arrives.
  s_u32RangeIdx = u32Idx < RADAR_RANGE_COUNT ? u32Idx : RADAR_RANGE_NONE;
  s_u8NumberOfRangeRings = s_u32RangeIdx < RADAR_RANGE_COUNT ? s_au8NumberOfRangeRings[s_u32RangeIdx] : 0;
  // Must come before the interval, because this call fetches the range that the next line divides.
  // With a range of 1.5 and 3 rings the interval is 0.5.
  s_fPixelsPerMM = T_RADAR_fCalcPixelsPerMM();
  s_fRadarRangeInterval = s_u8NumberOfRangeRings != 0 ? s_fRadarRangeInNM / s_u8NumberOfRangeRings : 0.0f;
}

// Writes the settings and then reads them back, so the statics end up with what the database holds
// after the write, whichever value that is. Values missing from the database leave the statics as
// they are, apart from the range index.
void T_RADAR_vSetDefaults(BOOLEAN bSetFactoryDefaults) {
  vWriteSettings(bSetFactoryDefaults ? 2 : 14);
  U32 u = 0;
  if (H_DATABASE_bFetchU32(radar_id::SRMC, &u, nullptr, nullptr)) s_u32ModelCode = u;
  if (H_DATABASE_bFetchU32(SRRC, &u, nullptr, nullptr)) s_eRadarColorPalette = ePalette(u);
  s_bRangeRingOverlayOn = bFlag(SRRR, s_bRangeRingOverlayOn);
  s_bBearingScaleOn = bFlag(SRBS, s_bBearingScaleOn);
  // Without a stored index the range becomes none, which also sets the rings to 0.
  T_RADAR_vSetRangeIdx(H_DATABASE_bFetchU32(radar_id::SRRI, &u, nullptr, nullptr) ? u : RADAR_RANGE_NONE);
  // An unknown orientation is ignored and the previous one stays.
  if (H_DATABASE_bFetchU32(SRRO, &u, nullptr, nullptr) && u <= RADAR_NORTHUP)
    s_eRadarOrientation = static_cast<RADAR_ORIENTATION>(u);
  s_bAisOverlayOn = bFlag(SRAO, s_bAisOverlayOn);
  s_bNavigationOverlayOn = bFlag(SRWO, s_bNavigationOverlayOn);
  if (H_DATABASE_bFetchU32(radar_id::SRHA, &u, nullptr, nullptr)) s_u32HeadingLineAdjustment = u;
  if (H_DATABASE_bFetchU32(radar_id::SRSB, &u, nullptr, nullptr)) s_u32SectorBlankingStart = u;
  if (H_DATABASE_bFetchU32(radar_id::SRSE, &u, nullptr, nullptr)) s_u32SectorBlankingEnd = u;
  // Called once both ends are loaded, so the menu is not toggled for a half-read sector.
  vSectorState();
}

// Called with TRUE for each state above warming up, hence the early return once the views exist.
// With FALSE it removes the layers and clears the flag, so a scanner that comes back gets them
// registered anew.
void T_RADAR_vUnitFound(BOOLEAN bOnOffLine) {
  s_bUnitFound = bOnOffLine;
  if (bOnOffLine) {
    if (s_bViewSetup) return;
    // The flag is stored before the layer that is registered with its id; the combo view below
    // follows the same order.
    H_DATABASE_bUpdateEverythingBoolean(SVRD, TRUE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    U_VIEW_bRegisterLayer(T_RADAR_vDrawView, RADAR_VIEW_PRIORITY, USED_BY_NONE, 0, SVRD, TRUE, nullptr, kSimulation,
                          kPOS);
    U_VIEW_bRegisterLayer(T_RADAR_vDrawRadarInfoLayer, INFO_RADAR_LAYER, RADAR_VIEW_PRIORITY, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
    H_DATABASE_bUpdateEverythingBoolean(SVRC, TRUE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // The combo view is two registrations under one view: the radar on the right and the chart
    // task's own drawing on the left.
    U_VIEW_bRegisterLayerSplit(T_RADAR_vDrawView, RADAR_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, 0, SVRC, TRUE, nullptr,
                               nullptr, kPOS, SPLIT_RIGHT_WINDOW, SZRC);
    U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, RADAR_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, 0, SVRC, TRUE,
                               nullptr, nullptr, nullptr, SPLIT_LEFT_WINDOW, SZRC);
    U_VIEW_bRegisterLayer(T_RADAR_vDrawRadarInfoLayer, INFO_CHART_RADAR_LAYER, RADAR_PLUS_CHART_VIEW_PRIORITY, 0, 0,
                          TRUE, nullptr, nullptr, nullptr);
    U_MENU_bRegisterQuickpaneMenu(RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    T_RADAR_vSetupMenus();
    T_RADAR_vSetupEblVrmMenus();
    T_RADAR_vSetupAccessoryMenu(TRUE);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    // Repeats the current index to recompute scale and interval, since range or position may have
    // arrived before the views.
    T_RADAR_vSetRangeIdx(s_u32RangeIdx);
    s_bViewSetup = TRUE;
    return;
  }
  T_RADAR_vSetupAccessoryMenu(FALSE);
  U_VIEW_bUnRegisterLayerSplit(RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
  U_VIEW_bUnRegisterLayerSplit(RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
  // The load message layer is removed as well, though it is not registered in this function.
  for (LAYER_ID l : {INFO_CHART_RADAR_LAYER, RADAR_VIEW_PRIORITY, INFO_RADAR_LAYER, RADAR_LOAD_MESSAGE_LAYER})
    U_VIEW_bUnRegisterLayer(l);
  s_bViewSetup = FALSE;
}

// Works on the change from the old state to the new one and relies on the order of the RADAR_STATE
// values.
void T_RADAR_vHandleRadarState(RADAR_STATE s) {
  const RADAR_STATE o = s_eRadarState;
  if (s > RADAR_STATE_WARMING_UP) T_RADAR_vUnitFound(TRUE);
  // True only on the step from standby or below to above it, so repeated messages for a running
  // radar do not show the text again. Point-of-sale mode skips it.
  if (o <= RADAR_STATE_STANDBY && s > RADAR_STATE_STANDBY && !s_bPOS_mode) {
    s_bRadarReadyShown = TRUE;
    T_RADAR_vShowMessage(RADAR_READY_MSG);
  }
  if (o != RADAR_STATE_NOT_PRESENT && s == RADAR_STATE_NOT_PRESENT) T_RADAR_vUnitFound(FALSE);
  // Stored after the comparisons, which need the old state, and before the tuning code runs.
  s_eRadarState = s;
  T_RADAR_vHandleTuneState(s);
}

// Each id updates its static and then whatever depends on it. Numbers are checked before they
// become an enum, except for the radar state and the view. The valid flag is looked at only for
// the picture.
void T_RADAR_vHandleNewData(const MESSAGE_NEW_DATA *m) {
  const FOURCHARID id = m->FourCharId;
  const U32 u = m->dbValue.u32Val;
  if (id == radar_id::CRSE) {
    T_RADAR_vHandleRadarState(static_cast<RADAR_STATE>(u));
  } else if (id == radar_id::SRRI) {
    // The range has to be applied before the view is prepared, because that preparation would
    // otherwise use the old scale and rings.
    T_RADAR_vSetRangeIdx(u);
    T_RADAR_vPreDrawView();
  } else if (id == SRRR || id == SRBS) {
    (id == SRRR ? s_bRangeRingOverlayOn : s_bBearingScaleOn) = u != 0 ? TRUE : FALSE;
    T_RADAR_vPreDrawView();
  } else if (id == SRRC) {
    s_eRadarColorPalette = ePalette(u);
  } else if (id == SRAO) {
    s_bAisOverlayOn = u != 0 ? TRUE : FALSE;
  } else if (id == SRRO) {
    if (u <= RADAR_NORTHUP) s_eRadarOrientation = static_cast<RADAR_ORIENTATION>(u);
  } else if (id == SRWO) {
    s_bNavigationOverlayOn = u != 0 ? TRUE : FALSE;
  } else if (id == radar_id::SRSB || id == radar_id::SRSE) {
    (id == radar_id::SRSB ? s_u32SectorBlankingStart : s_u32SectorBlankingEnd) = u;
    // Start and end arrive as separate messages, so the state is worked out after each with the
    // other end as last known.
    vSectorState();
  } else if (id == radar_id::SRMC) {
    // Stored before the menu calls, so that they find the new model.
    s_u32ModelCode = u;
    T_RADAR_vAddTuneMenu();
    T_RADAR_vAddMainBangSuppressionMenu();
    T_RADAR_vAddParkMenu();
    T_RADAR_vUpdateRangeMenu();
  } else if (id == ILAT || id == ILON) {
    // The own position is the trigger for the AIS menu. The flag test stops later position updates
    // from adding it again.
    if (s_bInstallationMenuSetup && !s_bIsAisMenuSetup) T_RADAR_bAddAisMenu();
  } else if (id == CVEW) {
    vCheckKeyRegistration(static_cast<LAYER_ID>(m->dbValue.s32Val));
  } else if (id == radar_id::CRAT) {
    T_RADAR_vHandleRemoteStartedAutoTune(u);
  } else if (id == radar_id::CRDR) {
    // An invalid message leaves the last picture in place; a failed copy is only logged.
    if (m->bValid && !T_RADAR_DATA_bCopyRadarData(s_RadarImageData.data()))
      log_me("T_RADAR_vPrepareRadarimageLayout couldn't copy data");
  }
}

// The order of the tests is the priority: an adjustment in progress comes before the message
// boxes, and both come before zoom and cursor. While one is active it receives every key, so
// zooming does nothing of its own then.
void T_RADAR_vHandleKeys(const MSG_KEY_CHANGE *k) {
  if (!T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) return;
  if (s_bHeadingLineAdjustmentInProgress) {
    T_RADAR_bHandleHeadingLineAdjustmentKeys(k);
  } else if (s_bSectorBlankingInProgress) {
    T_RADAR_bHandleSectorBlankingKeys(k);
  } else if (s_bEblVrmInProgress) {
    T_RADAR_bHandleEblVrmKeys(k);
  } else if (s_bAutoTuneFailMsg) {
    T_RADAR_bHandleAutoTuneFailKeys(k);
  } else if (s_bRadarTriggerDelayMsg) {
    T_RADAR_bHandleTriggerDelayMessageKeys(k);
  } else if (k->key == KEY_BIT_ZOOM_IN || k->key == KEY_BIT_ZOOM_OUT) {
    vZoom(k->key == KEY_BIT_ZOOM_IN ? TRUE : FALSE);
  } else if (k->key == KEY_BIT_EXIT) {
    T_RADAR_vMakeCursorInactive();
    vClick(TRUE);
  } else if (k->key == KEY_BIT_CURSOR) {
    T_RADAR_vHandleCursor(k->cursor, static_cast<int>(k->count), TRUE);
  } else if (k->key == KEY_BIT_INFO) {
    T_RADAR_vHandleCheck();
  }
}

// Handles one message and gives it back at the end for every command, known or not. Handlers must
// therefore copy what they need, and a case may not return early.
void T_RADAR_vHandleMessage(RTXCMSG *pMsg) {
  const GENERIC_MESSAGE *g = reinterpret_cast<const GENERIC_MESSAGE *>(pMsg);
  switch (g->Cmd) {
    case CMD_ID_NEW_DATA:
      T_RADAR_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_KEY_CHANGE:
      T_RADAR_vHandleKeys(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_RADAR_vSetDefaults(TRUE);
      break;
    case CMD_ID_SHUTDOWN:
      // The banners' timers are left: their layers go with the views.
      T_RADAR_vCancelTimer(SEMA_TIMER_RADAR_UPDATE);
      break;
    case CMD_ID_RUN_SYSTEM: {
      s_bRunSystemFlag = TRUE;
      U32 state = 0;
      // A missing state keeps the previous one, and the point-of-sale flag is derived from
      // whichever applies.
      if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr)) s_u32SystemState = state;
      s_bPOS_mode = s_u32SystemState == STATE_POINT_OF_SALE ? TRUE : FALSE;
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_RADAR_vInit(void) {
  // A TRUE result is treated as the mailbox id being registered already; the task reports that and
  // resets the unit.
  if (H_DATABASE_bUpdateEverythingU32(TRDR, M_RADAR, 2, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Radar Task Maibox");
    U_RESET_vReset();
  }
  // The semaphore is tied to the mailbox before the registrations, so data sent right after them
  // can wake the task.
  L_MBOX_DefineSema(M_RADAR, SEMA_MBOX_RADAR);
  for (FOURCHARID id : {CVEW, radar_id::CRDR, SRRC, radar_id::CRSE, radar_id::SRRI, radar_id::SRMC, SRRO, SRAO, ILAT,
                        ILON, SRWO, SRRR, SRBS, radar_id::SRSB, radar_id::SRSE, radar_id::CRAT})
    H_DATABASE_bRegisterForDataWithConditions(id, M_RADAR, TRUE, FALSE, FALSE);
  // Messages caused by the registrations wait in the mailbox until the main loop, so this reset
  // cannot wipe out a value already handled. The defaults come next because they store what the
  // reset has set.
  vResetState();
  T_RADAR_vSetDefaults(FALSE);
}

void T_RADAR_vMain(void) {
  T_RADAR_vInit();
  // The 0 ends the list, so a new semaphore goes before it and needs handling in
  // T_RADAR_vHandleSemaphore.
  static const SEMA waitList[] = {SEMA_MBOX_RADAR,          SEMA_TIMER_RADAR_UPDATE,  SEMA_TIMER_RADAR_STANDBY_MSG,
                                  SEMA_TIMER_RADAR_SIM_MSG, SEMA_RADAR_TRIGGER_DELAY, SEMA_RADAR_RESTART_TRANSMIT,
                                  0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(waitList);
    // One wake-up empties the whole mailbox, so messages that queued up in the meantime do not
    // wait for a signal of their own. Other semaphores are served between these runs.
    if (sema == SEMA_MBOX_RADAR) {
      while (RTXCMSG *m = L_MBOX_Receive(M_RADAR)) T_RADAR_vHandleMessage(m);
    } else {
      T_RADAR_vHandleSemaphore(sema);
    }
  }
}
