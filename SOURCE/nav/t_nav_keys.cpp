// The navigation keys of the chart panes: which keys the task registers on
// which pane, the order in which a key is offered to the navigation dialogs,
// and what EXIT, the zoom keys, MARK, GOTO, INFO and the cursor key do; the
// chart cursor (pixel steps with acceleration, snapping to waypoints and to
// the ends of autopilot tracks) and the bird's-eye cursor (a point with a
// heading, driven like a boat).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "chart/t_chart_info.h"
#include "chart/u_chart_generic.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nav/t_nav_chart.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_mark.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nav_cursor_private.h"
#include "t_nav_neighbours.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"

namespace navtask {

// Takes key messages for the chart panes and turns them into database writes, menus and clicks.
// T_NAV_vCheckKeyRegistration ties keys to the pane shown, and T_NAV_vHandleKeys passes a message
// to the first handler that wants it. The cursor lives in the database items ICLT, ICLN and ICHD:
// a step reads them, moves the point and writes it back, starting from the boat when ICAC is not
// set. Between repeats of a held key the chart cursor also relies on s_nSnapCount and
// s_ptLastSnap, and zooming relies on s_u32ZoomKeyDownTime between press and release.
BOOLEAN s_bKeysRegistered = FALSE;
// The repeat count at which the held key last snapped or was let go from a waypoint; 0 means it
// has not snapped since the press.
U32 s_nSnapCount = 0;
POINT s_ptLastSnap{};

}  // namespace navtask

using namespace navtask;

namespace {

constexpr S32 MERCATOR_HALF_WORLD = 20038300;
constexpr S32 MERCATOR_WORLD = 40076600;
constexpr S32 MERCATOR_MAX_Y = 15433198;
constexpr S32 SCALE_ONE = 1 << 20;  // one pixel per metre
constexpr double SNAP_AGAIN_PIXELS = 6.0;
constexpr U32 SNAP_HOLD_REPEATS = 5;
// A lower index is a closer view. With a chart card open the limit is 9, one step less close.
constexpr S32 CHART_ZOOM_CLOSEST = 8, CHART_ZOOM_CLOSEST_WITH_CARD = 9, CHART_ZOOM_FARTHEST = 25;
constexpr S32 WEATHER_ZOOM_CLOSEST = 13, WEATHER_ZOOM_FARTHEST = 22;

// Brings x back into one turn around the world: 20038400 becomes -20038200. Both edges are kept as
// they are. It takes 64 bits so that the caller's sum cannot overflow before it is wrapped.
S32 s32Wrap(S64 x) {
  while (x > MERCATOR_HALF_WORLD) x -= MERCATOR_WORLD;
  while (x < -MERCATOR_HALF_WORLD) x += MERCATOR_WORLD;
  return static_cast<S32>(x);
}

// y clamped to the chart's latitude limits; TRUE when it had to be.
bool bClampY(S64 *py) {
  if (*py > MERCATOR_MAX_Y) {
    *py = MERCATOR_MAX_Y;
    return true;
  }
  if (*py < -MERCATOR_MAX_Y) {
    *py = -MERCATOR_MAX_Y;
    return true;
  }
  return false;
}

bool bFetchS32(const char *id, S32 *p) {
  return H_DATABASE_bFetchS32(FCID(id[0], id[1], id[2], id[3]), p, nullptr, nullptr) != FALSE;
}
bool bFetchFloat(const char *id, float *p) {
  return H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), p, nullptr, nullptr) != FALSE;
}

bool bIsWeatherPane(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return T_NAV_WEATHER_bIsMyWeatherCursorView(eView, eSplit) != FALSE;
}

// ---- Zoom -------------------------------------------------------------------------------------

FOURCHARID fcidZoomItem(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  // The special panes are asked first; whatever is left, even a pane that is none of them, uses
  // SNCS.
  if (T_NAV_bIsMyBirdsEyeCursorView(eView, eSplit)) return FCID("SNBS");
  if (T_NAV_bIsMyChartPlusChartLeftView(eView, eSplit)) return FCID("SNCL");
  if (bIsWeatherPane(eView, eSplit)) return FCID("SNCW");
  return FCID("SNCS");
}

void vAutoRangeDuringNavigation(void) {
  U32 u32Target = 0;
  if (bHasU32(FCID("INIP"), &u32Target) && u32Target != 0) vWriteBool(FCID("IARO"), TRUE);
}

void vZoom(bool bIn) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  const FOURCHARID id = fcidZoomItem(eView, eSplit);
  S32 s32Index = 0;
  // A failed read leaves the index at 0, so bRead has to block the step; otherwise zooming out
  // would write 1.
  const bool bRead = H_DATABASE_bFetchS32(id, &s32Index, nullptr, nullptr) != FALSE;
  if (id == FCID("SNCW")) {
    // Both ends are inclusive: from 14 zooming in reaches 13 and is then refused. This pane skips
    // the extra items and the auto-range below.
    const bool bAllowed = bRead && (bIn ? s32Index > WEATHER_ZOOM_CLOSEST : s32Index < WEATHER_ZOOM_FARTHEST);
    if (bAllowed) vWriteS32(id, s32Index + (bIn ? -1 : 1));
    vClick(bAllowed);
    return;
  }
  bool bAllowed = false;
  if (bRead) {
    const S32 s32Closest = U_CHART_GENERIC_bIsChartCardOpen() ? CHART_ZOOM_CLOSEST_WITH_CARD : CHART_ZOOM_CLOSEST;
    bAllowed = bIn ? s32Index > s32Closest : s32Index < CHART_ZOOM_FARTHEST;
  }
  if (!bAllowed) {
    vClick(false);
    return;
  }
  vWriteS32(id, s32Index + (bIn ? -1 : 1));
  if (bIn && id == FCID("SNCS")) {
    vWriteS32(FCID("KZMC"), 1);
    vWriteFloat(FCID("KSMC"), 0.0f);
    vWriteS32(FCID("KTMC"), 0);
  } else if (bIn && id == FCID("SNCL")) {
    vWriteS32(FCID("KZLC"), 1);
    vWriteFloat(FCID("KSLC"), 0.0f);
    vWriteS32(FCID("KTLC"), 0);
  }
  vAutoRangeDuringNavigation();
  vClick(true);
}

void vHandleZoomKey(const MSG_KEY_CHANGE *pMsg) {
  // The press only notes the time; the zoom itself waits for the release, so that a long press can
  // be told apart and does not zoom.
  if (pMsg->state == KEY_DOWN) {
    // 0 means "no press": a press in the clock's very first millisecond
    // (or when it wraps) is stamped 1.
    s_u32ZoomKeyDownTime = std::max<U32>(H_TICK_u32ReadFreeRunningTimerInMilliSeconds(), 1);
    T_CHART_vChartDeclutterHandleZoom();
    return;
  }
  H_DATABASE_bUpdateValueBoolean(FCID("KZHD"), FALSE, P_NORMAL);
  if (s_u32ZoomKeyDownTime == 0) {
    // The tick has reported a long press: the release only ends the declutter.
    T_CHART_vChartDeclutterHandleZoom();
    return;
  }
  if (pMsg->key == KEY_BIT_ZOOM_IN)
    T_NAV_vHandleZoomIn();
  else
    T_NAV_vHandleZoomOut();
  s_u32ZoomKeyDownTime = 0;
  T_CHART_vChartDeclutterHandleZoom();
}

// ---- The bird's-eye cursor ------------------------------------------------------------------------

void vBirdsEyeCursor(const MSG_KEY_CHANGE *pMsg, POINT ptBoat, float fBoatHeading, bool bActive) {
  S32 s32Scale = 0;
  if (!bFetchS32("IBPM", &s32Scale) || s32Scale <= 0) {
    vClick(false);
    return;
  }
  S32 x = ptBoat.x, y = ptBoat.y;
  float h = fBoatHeading;
  S32 cx = 0, cy = 0;
  float ch = 0.0f;
  // The stored cursor is used only if all three items read; a partial read falls back to the
  // boat's position and heading rather than mixing the two.
  if (bActive && bFetchS32("ICLT", &cy) && bFetchS32("ICLN", &cx) && bFetchFloat("ICHD", &ch)) {
    x = cx;
    y = cy;
    h = ch;
  }
  const CURSOR_POSITION c = pMsg->cursor;
  int nMove = 0;  // +1 forward, -1 backward
  if (c == CURSOR_NORTH || c == CURSOR_NORTH_EAST || c == CURSOR_NORTH_WEST) nMove = 1;
  if (c == CURSOR_SOUTH || c == CURSOR_SOUTH_EAST || c == CURSOR_SOUTH_WEST) nMove = -1;
  int nTurn = 0;  // +1 right, -1 left
  if (c == CURSOR_NORTH_EAST || c == CURSOR_EAST || c == CURSOR_SOUTH_EAST) nTurn = 1;
  if (c == CURSOR_SOUTH_WEST || c == CURSOR_WEST || c == CURSOR_NORTH_WEST) nTurn = -1;
  if (nMove != 0) {
    // 8388608 is 8 times SCALE_ONE, so a step is about 8 pixels: 8 metres at one pixel per metre,
    // 16 metres at half that scale. The lower bound keeps the step from vanishing at large scales.
    const S64 d = std::clamp<S64>(8388608 / s32Scale, 1, 32767);
    const S32 g = static_cast<S32>(lrintf(h));
    const S64 dx = (d * U_NAV_nIntSin(g) + 32768) >> 16;
    const S64 dy = (d * U_NAV_nIntCos(g) + 32768) >> 16;
    S64 yy = static_cast<S64>(y) + nMove * dy;
    x = s32Wrap(static_cast<S64>(x) + nMove * dx);
    bClampY(&yy);
    y = static_cast<S32>(yy);
  }
  // The move above used the old heading, so a diagonal key moves first and turns after. Turning
  // left adds 357 instead of taking 3 away, which keeps the value from going negative: 1 becomes
  // 358.
  if (nTurn > 0) h = static_cast<float>(std::fmod(h + 3.0, 360.0));
  if (nTurn < 0) h = static_cast<float>(std::fmod(h + 357.0, 360.0));
  if (nMove == 0 && nTurn == 0 && !bActive) return;
  T_NAV_vMakeCursorActive();
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), h, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  vRedraw();
  if (pMsg->count == 1) vClick(true);
}

// ---- The chart cursor ---------------------------------------------------------------------------------

S32 nDirectionDegrees(CURSOR_POSITION c) {
  switch (c) {
    case CURSOR_NORTH_EAST:
      return 45;
    case CURSOR_EAST:
      return 90;
    case CURSOR_SOUTH_EAST:
      return 135;
    case CURSOR_SOUTH:
      return 180;
    case CURSOR_SOUTH_WEST:
      return 225;
    case CURSOR_WEST:
      return 270;
    case CURSOR_NORTH_WEST:
      return 315;
    default:
      return 0;
  }
}

// The pixel step of the n-th repeat counted from the press or the last snap.
S32 nStepPixels(U32 n) {
  // Slow at first, then quickly rising, then growing gently: n of 2 gives 7, 10 gives 55 and 11
  // gives 57, so the two formulas join without a jump.
  if (n <= 1) return 1;
  if (n <= 10) return static_cast<S32>(6 * n - 5);
  return static_cast<S32>(2 * n + 35);
}

double dPixelsFromLastSnap(S32 s32Scale, POINT pt) {
  // With a scale of 524288, half a pixel per metre, a distance of 10 metres is 5 pixels.
  return static_cast<double>(s32Scale) / SCALE_ONE * T_NAV_fDistanceBetweenPoints(&s_ptLastSnap, &pt);
}

void vChartCursor(const MSG_KEY_CHANGE *pMsg, POINT ptBoat, float fBoatHeading, bool bActive) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  const bool bWeather = bIsWeatherPane(eView, eSplit);
  if (pMsg->cursor == CURSOR_ILLEGAL) return;
  S32 S = 0;
  if (!bFetchS32(bWeather ? "IWPM" : "ICPM", &S) || S <= 0) {
    vClick(false);
    return;
  }
  POINT P{};
  float C = 0.0f;
  S32 cx = 0, cy = 0;
  if (bActive && bFetchS32("ICLT", &cy) && bFetchS32("ICLN", &cx) && bFetchFloat("ICHD", &C)) {
    P = POINT{cx, cy};
  } else {
    // Without the pane's drawn heading the boat's heading stands in.
    if (!bFetchFloat("ICHH", &C)) C = fBoatHeading;
    T_NAV_vMakeCursorActive();
    P = ptBoat;
    H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), C, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  }
  U32 u32Orientation = 0;
  if (!bHasU32(FCID("SCOR"), &u32Orientation)) u32Orientation = 0;
  // A nonzero SCOR means the picture is turned, so key directions have to be turned with it; the
  // weather pane is handled as unturned.
  const bool bRotated = u32Orientation != 0 && !bWeather;

  const U32 k = pMsg->count;
  U32 n = 1;
  if (k <= 1) {
    s_nSnapCount = 0;
  } else {
    // n counts repeats since the last snap, so the step starts slow again after each one.
    n = k - s_nSnapCount;
    if (s_nSnapCount != 0 && T_NAV_nCursorWaypoint() != NAV_NO_ITEM) {
      // A snap at count 1 swallows counts 2 to 5. At count 6, n is 5, s_nSnapCount becomes 5 and n
      // restarts at 1, so the cursor leaves by one small step. The end of a track sets no cursor
      // waypoint and so does not hold.
      if (n < SNAP_HOLD_REPEATS) return;  // the cursor holds on the waypoint
      s_nSnapCount = k - 1;
      n = 1;
    }
  }

  S32 D = nDirectionDegrees(pMsg->cursor);
  if (bRotated) D = U_NAV_nHeadingSum(static_cast<U16>(D), static_cast<S16>(lrintf(C)));
  // Ten pixels expressed in metres, but at least 5: 10 metres at one pixel per metre, 5 metres at
  // four times that scale.
  const S32 w = std::max<S32>(5, 10485760 / S);
  const S32 nLength = w + static_cast<S32>(n) / S;
  POINT Q{};
  const U16 T = T_NAV_nFindNearbyWakelineStartEnd(P, w, nLength, static_cast<U16>(D), &Q);
  U16 W = NAV_NO_ITEM;
  // The end of a track wins: waypoints are searched only when no such end was found.
  if (T == NAV_NO_ITEM) W = T_NAV_nFindNearbyWaypoint(P.x, P.y, w, nLength, static_cast<U16>(D));

  bool bSnap = false;
  // Before the first snap of a press anything found is taken. After one, a target must lie more
  // than SNAP_AGAIN_PIXELS from the last snap point, or the cursor would be pulled back to the
  // waypoint it is leaving.
  if (s_nSnapCount == 0) {
    T_NAV_vUpdateCursorWaypoint(W);
    T_NAV_vUpdateCursorWakeline(T);
    if (T != NAV_NO_ITEM) {
      P = Q;
      bSnap = true;
    } else if (W != NAV_NO_ITEM) {
      P = ptWaypoint(W);
      bSnap = true;
    }
  } else if (T != NAV_NO_ITEM && dPixelsFromLastSnap(S, Q) > SNAP_AGAIN_PIXELS) {
    T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
    T_NAV_vUpdateCursorWakeline(T);
    P = Q;
    bSnap = true;
  } else {
    if (W != NAV_NO_ITEM && dPixelsFromLastSnap(S, ptWaypoint(W)) <= SNAP_AGAIN_PIXELS) W = NAV_NO_ITEM;
    T_NAV_vUpdateCursorWaypoint(W);
    T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
    if (W != NAV_NO_ITEM) {
      P = ptWaypoint(W);
      bSnap = true;
    }
  }

  int nClick = 0;  // 1 accepted, -1 refused
  if (bSnap) {
    s_ptLastSnap = P;
    s_nSnapCount += n;
    if (n == 1) nClick = 1;
  } else {
    S32 p = nStepPixels(n);
    // The weather pane has no acceleration: 1 pixel first, then 6 each time.
    if (bWeather && p > 1) p = 6;
    // Above one pixel per metre a small step could round to nothing. At 3 pixels per metre p is
    // raised to 3, which is just 1 metre.
    if (S > SCALE_ONE) p = std::max(p, (S + SCALE_ONE - 1) >> 20);
    S32 dx = 0, dy = 0;
    switch (pMsg->cursor) {
      case CURSOR_NORTH:
        dy = p;
        break;
      case CURSOR_NORTH_EAST:
        dx = p, dy = p;
        break;
      case CURSOR_EAST:
        dx = p;
        break;
      case CURSOR_SOUTH_EAST:
        dx = p, dy = -p;
        break;
      case CURSOR_SOUTH:
        dy = -p;
        break;
      case CURSOR_SOUTH_WEST:
        dx = -p, dy = -p;
        break;
      case CURSOR_WEST:
        dx = -p;
        break;
      case CURSOR_NORTH_WEST:
        dx = -p, dy = p;
        break;
      default:
        break;
    }
    // The two factors of 1024 together make SCALE_ONE. The first is applied before the rotation to
    // keep fractions of a pixel; the second comes with the division by S: 7 pixels at a scale of
    // 524288 make 14 metres.
    dx *= 1024;
    dy *= 1024;
    if (bRotated) {
      const double a = static_cast<double>(C) * std::numbers::pi / 180.0;
      const double x = dx, y = dy;
      // A clockwise turn by the heading: with 90 degrees at the top, the north key moves the point
      // east.
      dx = static_cast<S32>(std::lround(x * std::cos(a) + y * std::sin(a)));
      dy = static_cast<S32>(std::lround(y * std::cos(a) - x * std::sin(a)));
    }
    const S32 mx = dx * 1024 / S, my = dy * 1024 / S;
    S64 yy = static_cast<S64>(P.y) + my;
    const bool bClamped = bClampY(&yy);
    P = POINT{s32Wrap(static_cast<S64>(P.x) + mx), static_cast<S32>(yy)};
    // Running into the latitude limit is refused on repeats as well, while a normal step clicks
    // only when n is 1.
    nClick = bClamped ? -1 : (n == 1 ? 1 : 0);
  }

  vPublishCursor(P);
  T_NAV_vUpdateCursorDistAndBearing(&ptBoat, &P);
  vRedraw();
  if (nClick != 0) vClick(nClick > 0);
}

void vHandleCursor(const MSG_KEY_CHANGE *pMsg) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  S32 x = 0, y = 0;
  float fHeading = 0.0f, fCompass = 0.0f;
  if (!T_NAV_bIsMyView(eView, eSplit) || !bFetchS32("ILAT", &y) || !bFetchS32("ILON", &x) ||
      !bFetchFloat("IHDG", &fHeading)) {
    vClick(false);
    return;
  }
  if (bFetchFloat("IHDC", &fCompass)) fHeading = fCompass;
  const bool bActive = bIsTrue(FCID("ICAC"));
  if (T_NAV_bIsMyBirdsEyeCursorView(eView, eSplit))
    vBirdsEyeCursor(pMsg, POINT{x, y}, fHeading, bActive);
  else
    vChartCursor(pMsg, POINT{x, y}, fHeading, bActive);
}

// ---- INFO -------------------------------------------------------------------------------------------

const MENU_TEXT_TABLE kChartInfoItems[] = {&NAV_Nearest_Port, &NAV_Nearest_Tide_Station, &NAV_Nearest_Current_Station,
                                           &NAV_Nearest_Target_Vessel};
const MENU_TEXT_TABLE kWaypointInfoItems[] = {&NAV_Chart_Info, &NAV_View_Snapshot};

void vHandleInfoKey(void) {
  if (bIsWeatherPane(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit())) {
    U32 u32State = 0;
    if (bHasU32(FCID("CCST"), &u32State) && u32State != STATE_POINT_OF_SALE) {
      T_NAV_WEATHER_vHandleXMWeatherInfo();
    } else {
      vClick(false);
    }
    return;
  }
  if (s_pSnapshotThumbnailPreview != nullptr) {
    U_MENU_ActivateInfoMenu(&NAV_Waypoint_Info, kWaypointInfoItems, 2);
    vClick(true);
    return;
  }
  T_NAV_vHandleInfo();
}

// A snapshot filling the screen takes every key: EXIT closes it.
bool bSnapshotPreviewHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  if (!s_bSnapshotPreviewImage) return false;
  if (pMsg->key == KEY_BIT_EXIT) {
    T_NAV_vUnRegisterSnapshotPreviewLayer();
    vClick(true);
  } else {
    vClick(false);
  }
  return true;
}

}  // namespace

// ---- Registration ----------------------------------------------------------------------------------

void T_NAV_vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
  if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
  const bool bMine = T_NAV_bIsMyView(eView, eSplit) != FALSE;
  // Acts only when the pane changes between ours and not ours, so repeated calls do not register
  // twice. MARK and GOTO are not touched here: T_NAV_vHandleGPSDetected registers them.
  if (bMine && !s_bKeysRegistered) {
    // KEY_CHANGE rather than KEY_DOWN, because vHandleZoomKey needs the release as well.
    U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                             REGISTER_VIEW);
    U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_INFO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
    U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
    s_bKeysRegistered = TRUE;
  } else if (!bMine && s_bKeysRegistered) {
    U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_CURSOR | KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT | KEY_BIT_INFO);
    s_bKeysRegistered = FALSE;
  }
}

// ---- The keys --------------------------------------------------------------------------------------

void T_NAV_vHandleZoomIn(void) { vZoom(true); }
void T_NAV_vHandleZoomOut(void) { vZoom(false); }
void T_NAV_vHandleCursor(MSG_KEY_CHANGE *pMsg) {
  if (pMsg != nullptr) vHandleCursor(pMsg);
}
BOOLEAN T_NAV_bSnapshotPreviewHandleKeys(MSG_KEY_CHANGE *pMsg) {
  return pMsg != nullptr && bSnapshotPreviewHandleKeys(pMsg) ? TRUE : FALSE;
}

void T_NAV_vHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr) return;
  // The key that dismisses the warning does nothing else.
  if (s_bTrackingMemoryWarning && s_bTrackingMemoryWarningDisplayed) {
    vRemoveTrackMemoryWarning();
    return;
  }
  // The order decides who gets a key: the chain stops at the first dialog that answers TRUE, and
  // the panes' own handling is reached only if none does.
  if (T_NAV_CONF_bHandleKeys(pMsg) || T_NAV_GROUP_bHandleKeys(pMsg) || T_NAV_EDIT_bHandleKeys(pMsg) ||
      T_NAV_INFO_bHandleKeys(pMsg)) {
    return;
  }
  if (T_NAV_bSnapshotPreviewHandleKeys(pMsg)) return;
  switch (pMsg->key) {
    case KEY_BIT_EXIT:
      if (bIsTrue(FCID("ICAC"))) {
        T_NAV_vMakeCursorInactive();
        vClick(true);
      } else {
        vClick(false);
      }
      break;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
      vHandleZoomKey(pMsg);
      break;
    case KEY_BIT_CURSOR:
      T_NAV_vHandleCursor(pMsg);
      break;
    case KEY_BIT_MARK:
      // Read by T_NAV_vHandleGoTo, which then applies the chart's rules in the flankvue view.
      s_bOnMarkedWaypoint = TRUE;
      if (bIsTrue(FCID("STOS")))
        T_NAV_GROUP_vSelectWaypointIconForMark();
      else
        T_NAV_vHandleMark();
      break;
    case KEY_BIT_GOTO:
      T_NAV_vHandleGoTo();
      break;
    case KEY_BIT_INFO:
      vHandleInfoKey();
      break;
    default:
      vClick(false);
      break;
  }
}

void T_NAV_vHandleInfo(void) {
  if (!bIsTrue(FCID("ICAC"))) {
    S32 s32Lat = 0;
    if (bValidS32(FCID("ILAT"), &s32Lat)) {
      // The vessel entry comes last in the list, so that a count of 3 leaves it out when the AIS
      // menus are not registered.
      U_MENU_ActivateInfoMenu(&NAV_Chart_Info, kChartInfoItems, s_bAISMenusRegistered ? 4 : 3);
      vClick(true);
    } else {
      T_NAV_vSetNavUIError(&NAV_GPS_Fix_Required);
      vClick(false);
    }
    return;
  }
  S32 y = 0, x = 0;
  float fLat = 0.0f, fLon = 0.0f;
  BOOLEAN bV1 = FALSE, bV2 = FALSE, bV3 = FALSE, bV4 = FALSE;
  // A value that reads but is not valid is refused too, hence a flag for each item.
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &y, &bV1, nullptr) || !bV1 ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &x, &bV2, nullptr) || !bV2 ||
      !H_DATABASE_bFetchFloat(FCID("ICTD"), &fLat, &bV3, nullptr) || !bV3 ||
      !H_DATABASE_bFetchFloat(FCID("ICND"), &fLon, &bV4, nullptr) || !bV4) {
    vClick(false);
    return;
  }
  const U16 u16Track = T_NAV_nNearByCursorWakeline();
  if (u16Track != NAV_NO_ITEM) {
    T_NAV_GROUP_vSelectedWakelineInfo(u16Track, 0);
    vClick(true);
    return;
  }
  vClick(true);
  const POINT pt{x, y};
  const POSITION pos{fLat, fLon};
  T_CHART_INFO_vHandlePortInfoMenu(&pt, &pos);
}
