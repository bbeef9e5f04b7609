// The sonar cursor: the pixel under it is turned into the stored ping it
// shows, the depth at that row (or, in the side-looking panes, the slant range
// and the point on the ground abeam of the ping), and the cursor's position,
// all published for the cursor's data box and for the navigation's go-to and
// marks. While the cursor is on, the column pipeline adds no columns, so the
// ping under a pixel keeps its index. Also: which panes' cursor is ours, and
// switching the cursor off.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "nav/t_nav_cursor.h"
#include "nav/u_datum.h"
#include "nav/u_nav.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_n_history_cursor.h"
#include "t_n_history_private.h"

std::atomic<BOOLEAN> s_bCursorActive{FALSE};
POINT s_CurrentCursorPosition{0, 0};
U32 s_u32CursorWaypoint = 0xFFFF;

namespace {

constexpr U32 NO_WAYPOINT = 0xFFFF;

bool s_bIn(S32 v, std::initializer_list<S32> set) {
  for (S32 s : set)
    if (s == v) return true;
  return false;
}

void s_vDepthItem(const char *id, float f) {
  H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
}

// The store of the beam a horizontal window shows (the blended beams by their
// first contributing receive beam).
FULL_SCREEN_TSU *s_pStoreOfWindow0() {
  const BEAM b = SonarViewInfo.Window[0].Beam;
  if (b <= 3) return s_sBeamInfo[b].pTSUStore;
  if (b == 5) return s_sBeamInfo[s_db_TransducerSelectArray[1] == 15 ? 3 : 2].pTSUStore;
  for (BEAM r = 0; r < 4; ++r)
    if (s_sBeamInfo[r].beamBlend == b && s_sBeamInfo[r].pTSUStore != nullptr) return s_sBeamInfo[r].pTSUStore;
  return nullptr;
}

// The column that a pixel k columns right of the newest would show (k <= 0).
U32 s_u32Column(const FULL_SCREEN_TSU *S, S32 k) {
  L_MUTEX_HOLD hold(RES_TSU);
  const S64 v = static_cast<S64>(S->u32NextFreeColumn) + k - 1;
  return static_cast<U32>(((v % TSU_COLUMNS) + TSU_COLUMNS) % TSU_COLUMNS);
}

// The cursor is in the zoom view's zoom pane.
bool s_bInZoomPane() {
  if (CurrentView != SONAR_ZOOM_VIEW_PRIORITY) return false;
  S32 x = 0;
  return H_DATABASE_bFetchS32(FCID("ICPX"), &x, nullptr, nullptr) &&
         x <= 796 - static_cast<S32>(T_N_HISTORY_u32UnZoomedWidth());
}

// 'ICCD' from the row in 'ICPY' of a horizontally scrolling pane.
void s_vHorizontalDepth() {
  S32 y = 0;
  if (!H_DATABASE_bFetchS32(FCID("ICPY"), &y, nullptr, nullptr)) return;
  const WINDOW_LOCATION c = CursorWindow;
  const float span = static_cast<float>(c.s32ClipTop - c.s32ClipBottom);
  if (span <= 0.0f) return;  // a pane of one row has no depth scale
  const float up = static_cast<float>(y - c.s32ClipBottom) / span;
  const bool zoom = s_bInZoomPane();
  float d = 0.0f;
  if (zoom && SonarViewInfo.bBottomLockZoom) {
    // The zoom pane spans from fUpper above the bottom down to fLower below it.
    const SONAR_WINDOW &K = SonarViewInfo.Window[1];
    d = up * (K.fLowerDisplayedMetres + K.fUpperDisplayedMetres) - K.fLowerDisplayedMetres;
  } else {
    const SONAR_WINDOW &K = SonarViewInfo.Window[zoom ? 1 : 0];
    d = up * (K.fUpperDisplayedMetres - K.fLowerDisplayedMetres) + K.fLowerDisplayedMetres;
  }
  s_vDepthItem("ICCD", d);
}

void s_vHorizontal(S32 x, S32 y) {
  const S32 W = static_cast<S32>(T_N_HISTORY_u32UnZoomedWidth());
  S32 R = CursorWindow.s32ClipRight;
  if (CurrentView == SONAR_ZOOM_VIEW_PRIORITY && x <= 796 - W) R = 796 - W;
  if (CurrentView == SONAR_TWINRAY_VIEW_PRIORITY && x < 478) R = 477;
  FULL_SCREEN_TSU *S = s_pStoreOfWindow0();
  if (S == nullptr) {
    // The view's windows are not set up for this pane yet (the view changed a
    // moment ago): there is no ping under the cursor, so nothing is published.
    log_me("[%d]%s: window 0 shows beam %u, which has no column store: cursor not placed", __LINE__, __func__,
           static_cast<unsigned>(SonarViewInfo.Window[0].Beam));
    return;
  }
  H_DATABASE_bUpdateValueS32(FCID("ICPX"), x, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICPY"), y, P_NORMAL);
  const TSU_STORE_COLUMN &col = S->aTsuStore[s_u32Column(S, std::min(x - R, 0))];
  s_vHorizontalDepth();
  vUpdateCursorNavData(&col.Location);
  s_vDepthItem("ICDP", col.fDepthMetres);
}

// Whole degrees of a heading, 0-359 (a heading that is no number counts as north).
S32 s_s32Degrees(float f) {
  if (!std::isfinite(f)) return 0;
  const double a = std::trunc(std::fmod(static_cast<double>(f), 360.0) + 0.5);
  return (static_cast<S32>(a) % 360 + 360) % 360;
}

void s_vVertical(S32 x, S32 y) {
  FULL_SCREEN_TSU *S = s_sBeamInfo[SonarViewInfo.Window[0].Beam == 0 ? 0 : 1].pTSUStore;
  if (S == nullptr) {
    log_me("[%d]%s: no column store for the side-looking cursor: cursor not placed", __LINE__, __func__);
    return;
  }
  H_DATABASE_bUpdateValueS32(FCID("ICPX"), x, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICPY"), y, P_NORMAL);
  const WINDOW_LOCATION c = CursorWindow;
  // Row T shows the newest ping, each row below one ping older.
  const TSU_STORE_COLUMN &col = S->aTsuStore[s_u32Column(S, std::min(y - c.s32ClipTop, 0))];
  if (col.HeadingSource == HEADING_SOURCE_NO_DATA) return;
  SONAR_PING_LOCATION at = col.Location;
  if (!at.bPositionValid) {
    vUpdateCursorNavData(&at);
    return;
  }
  const S32 L = c.s32ClipLeft, R = c.s32ClipRight, W = R - L;
  if (W <= 0) return;
  const double fU = SonarViewInfo.Window[1].fUpperDisplayedMetres, fL = SonarViewInfo.Window[1].fLowerDisplayedMetres;
  const double k = (fL - fU) / W;
  double r = 0.0;
  switch (db_u32SideBeamView) {
    case SIDE_BEAM_RIGHT:
      r = (x - L) * k + fU;
      break;
    case SIDE_BEAM_LEFT:
      r = -((R - x) * k + fU);
      break;
    default:
      // Both sides, the boat's track in the middle; a damaged setting is shown as both sides too.
      r = ((x - L) - (R - L) / 2) * 2 * k + fU;
      break;
  }
  s_vDepthItem("ICCD", static_cast<float>(std::fabs(r)));
  const double d = col.fDepthMetres;
  s_vDepthItem("ICDP", std::fabs(r) <= 2.0 ? col.fDepthMetres : 0.0f);
  const double g = d < std::fabs(r) ? (r > 0 ? 1.0 : -1.0) * std::sqrt(r * r - d * d) : 0.0;
  const double scaled = std::trunc(g / 1024.0 * U_NAV_u16ScalingMMPerKm(at.s32LatitudeMM) + 0.5);
  // A column's depth is no number or the range is absurd: no offset rather than an overflow.
  const S64 o = std::isfinite(scaled) ? static_cast<S64>(std::clamp(scaled, -4.0e7, 4.0e7)) : 0;
  const S32 a = s_s32Degrees(col.fHeadingTrueDegrees);
  at.s32LatitudeMM = static_cast<S32>(at.s32LatitudeMM - o * U_NAV_nIntSin(a) / 65536);
  at.s32LongitudeMM = static_cast<S32>(at.s32LongitudeMM + o * U_NAV_nIntCos(a) / 65536);
  vUpdateCursorNavData(&at);
}

}  // namespace

void vUpdateSonarCursorPosition(const POINT *p, const BOOLEAN bVerticalScrolling) {
  if (p == nullptr) return;
  if (bVerticalScrolling)
    s_vVertical(p->x, p->y);
  else
    s_vHorizontal(p->x, p->y);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void vUpdateCursorNavData(const SONAR_PING_LOCATION *pTargetLocation) {
  if (pTargetLocation == nullptr) return;
  POINT cursor{pTargetLocation->s32LongitudeMM, pTargetLocation->s32LatitudeMM};
  H_DATABASE_bUpdateValueS32(FCID("ICLN"), cursor.x, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICLT"), cursor.y, P_NORMAL);
  S32 lat = 0, lon = 0;
  if (H_DATABASE_bFetchS32(FCID("ILAT"), &lat, nullptr, nullptr) &&
      H_DATABASE_bFetchS32(FCID("ILON"), &lon, nullptr, nullptr)) {
    POINT boat{lon, lat};
    T_NAV_vUpdateCursorDistAndBearing(&boat, &cursor);
  }
  POSITION deg{};
  nv_MeterToDegr(&cursor, &deg);
  U32 datum = 0;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &datum, nullptr, nullptr))
    WGS84_2_Datum(deg.lat, deg.lon, &deg.lat, &deg.lon, static_cast<DATUM_PLANE>(datum));
  H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(deg.lat), P_NORMAL, D_POSITION_LAT, nullptr,
                                    DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(deg.lon), P_NORMAL, D_POSITION_LON, nullptr,
                                    DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateValueBoolean(FCID("ICLV"), TRUE, P_NORMAL);
}

// The side-looking panes keep their slant range: a range change there is not a depth.
void vUpdateCursorDepthHorizScroll(void) {
  if (bVerticalScrollingWindow(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit())) return;
  s_vHorizontalDepth();
}

void vMakeCursorInactive(void) {
  if (!s_bCursorActive) return;
  U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_BIT_EXIT);
  if (s_u32SystemState == STATE_PLAYBACK) H_DATABASE_bUpdateValueU32(FCID("CPSP"), s_u32OldPlaybackMode, P_NORMAL);
  s_PPIDisplayDescriptor.s32CursorOffset = POINT{0, 0};
  if (s_u32PPIZoom != 0) s_u8IsolateSweepSetuped = 0;
  {
    L_MUTEX_HOLD hold(RES_MSS_VIEW);
    s_u32CursorWaypoint = NO_WAYPOINT;
    T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
  }
  const U32 zoom = KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT;
  if (s_bFvZoomKeysRegistered && !s_bZoomKeysRegistered) U_KEYBOARD_bUnregisterKeys(M_HISTORY, zoom);
  s_bFvZoomKeysRegistered = FALSE;
  if (s_bPVZoomKeysRegistered && !s_bZoomKeysRegistered) U_KEYBOARD_bUnregisterKeys(M_HISTORY, zoom);
  s_bPVZoomKeysRegistered = FALSE;
  s_bCursorActive = FALSE;
  H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL);
}

BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const S32 v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  const SPLIT_WINDOW_TYPE s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
  if (s_bIn(v, {39, 40, 41, 42, 48, 49, 50, 51, 56, 57})) return TRUE;
  if (v == 52 && (s == SPLIT_LEFT_WINDOW || s == SPLIT_RIGHT_WINDOW)) return TRUE;
  if (v == 58 && s == SPLIT_RIGHT_WINDOW) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && s_bIn(v, {33, 35, 38, 60})) return TRUE;
  if (v == 47) {
    U32 u32Transducer = 0;
    return (H_DATABASE_bFetchU32(FCID("YST3"), &u32Transducer, nullptr, nullptr) && u32Transducer == 3) ? FALSE : TRUE;
  }
  return FALSE;
}

BOOLEAN T_N_HISTORY_bInFlankvueView(void) {
  const S32 v = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE s = U_VIEW_eCurrentSplit();
  if (v == 47) return TRUE;
  if (v == 38 && s == SPLIT_LEFT_WINDOW) return TRUE;
  return (s_bIn(v, {40, 42, 52}) && s == SPLIT_RIGHT_WINDOW) ? TRUE : FALSE;
}
