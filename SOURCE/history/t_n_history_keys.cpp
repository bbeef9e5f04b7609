// The keys of the sonar views, handled in the history task: the cursor pad
// moves the sonar cursor, the cursor of the 360 picture, the isolate sector
// being set or the 360 heading offset; the zoom keys step the zoom of the 2-D
// zoom view, of the imaging zoom windows and of the 360 picture; EXIT ends the
// cursor, a dialog, a sweep setting or the heading-offset mode; INFO drives
// the 360 views' sweep settings. Which keys mailbox 31 holds follows the view
// and side, and the cursor.
#include <algorithm>
#include <cmath>

#include "GRLIB/grlib.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "devices/h_ppi_motor.h"
#include "fcid.h"
#include "info/t_info.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "nav/t_nav_cursor.h"
#include "nav/u_nav.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_n_history_cursor.h"
#include "t_n_history_imaging.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "view/t_view.h"

BOOLEAN s_bCursorKeysRegistered = FALSE, s_bZoomKeysRegistered = FALSE, s_bFvZoomKeysRegistered = FALSE,
        s_bPVZoomKeysRegistered = FALSE, s_bInfoKeyRegistered = FALSE;

// The 360 picture's state that its cursor reads. The picture itself is drawn
// elsewhere; until it has drawn once its scale is 0 and its ring empty.
PPI_DISPLAY_DESCRIPTOR s_PPIDisplayDescriptor{400, 240, 400, 240, 0, 0, 11, {0, 0}, {0, 0}, 0, FALSE, nullptr};
U8 s_u32PPIZoom = 0;
BOOLEAN s_bCursorInitWithNoMove = FALSE;
U8 s_u8IsolateSweepSetuped = 0;
// Pixels per Mercator metre of the 360 picture; a locked position and
// heading; the compass heading; navigation shown in the 360 picture.
float s_fPixelsPerMM = 0.0f;
BOOLEAN s_bLockedPosValid = FALSE;
POINT s_ptLockedPosition{0, 0};
float s_fLockedHeading = 0.0f, s_fHeadingCompass = 0.0f;
BOOLEAN s_bNavInMSS = FALSE;
// The 360 head's sweep setting (0 off: no sector is being set); the marks of
// the 360 picture's pixels (2: outside the isolate sector), none without a picture.
U32 s_u32SweepingSetting = 0;
U8 (*s_pu8BitmapAlphaBlending)[480] = nullptr;

namespace {

constexpr U32 ZOOM_KEYS = KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT;
constexpr U32 NO_WAYPOINT = 0xFFFF;

POINT s32offset{0, 0};

void s_vClick(bool good) { L_SEMA_Signal(good ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// FALSE while the keyboard task is not there yet (nothing was sent).
bool s_vRegister(U32 keys, bool repeat) {
  return U_KEYBOARD_bRegisterKeys(M_HISTORY, keys, KEY_DOWN, repeat ? TRUE : FALSE, repeat ? TRUE : FALSE,
                                  repeat ? CURSOR_8 : NOT_CURSOR_KEY, REGISTER_VIEW) != FALSE;
}

bool s_bNorth(CURSOR_POSITION c) { return c == CURSOR_NORTH || c == CURSOR_NORTH_EAST || c == CURSOR_NORTH_WEST; }
bool s_bSouth(CURSOR_POSITION c) { return c == CURSOR_SOUTH_EAST || c == CURSOR_SOUTH || c == CURSOR_SOUTH_WEST; }
bool s_bEast(CURSOR_POSITION c) { return c == CURSOR_NORTH_EAST || c == CURSOR_EAST || c == CURSOR_SOUTH_EAST; }
bool s_bWest(CURSOR_POSITION c) { return c == CURSOR_SOUTH_WEST || c == CURSOR_WEST || c == CURSOR_NORTH_WEST; }

bool s_bSimulated() { return s_u32SystemState == STATE_SIMULATION || s_u32SystemState == STATE_POINT_OF_SALE; }
bool s_bDeployed() { return T_N_HISTORY_bSweepDeployed() != FALSE; }

struct PANE {
  S32 view;
  SPLIT_WINDOW_TYPE side;
  bool Flankvue() const {
    return view == 47 || (view == 38 && side == SPLIT_LEFT_WINDOW) ||
           ((view == 40 || view == 42 || view == 52) && side == SPLIT_RIGHT_WINDOW);
  }
  bool Plumbvue() const {
    return view == 39 || ((view == 40 || view == 33 || view == 42) && side == SPLIT_LEFT_WINDOW) ||
           (view == 41 && side == SPLIT_RIGHT_WINDOW);
  }
  bool Sweep() const { return view == 56 || ((view == 57 || view == 58) && side == SPLIT_RIGHT_WINDOW); }
};

PANE s_Pane() { return PANE{U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit()}; }

void s_vZoomItem(FOURCHARID id) {
  U32 v = 0;
  H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// ---- The sonar cursor ---------------------------------------------------------------------

// The cursor never rests on the divider between the two panes of the zoom and
// dual-frequency views: it goes on to the pane beyond in the direction it moves.
S32 s_s32OffDivider(S32 x, bool east) {
  const S32 W = static_cast<S32>(T_N_HISTORY_u32UnZoomedWidth());
  if (CurrentView == SONAR_ZOOM_VIEW_PRIORITY && 796 - W < x && x < 800 - W) return east ? 800 - W : 796 - W;
  if (CurrentView == SONAR_TWINRAY_VIEW_PRIORITY && 477 < x && x < 481) return east ? 481 : 477;
  return x;
}

void s_vSonarCursorOn(const MSG_KEY_CHANGE &k, const PANE &p) {
  const WINDOW_LOCATION c = CursorWindow;
  BOOLEAN readouts = TRUE;
  H_DATABASE_bFetchBoolean(FCID("FVRO"), &readouts, nullptr, nullptr);
  POINT &at = s_CurrentCursorPosition;
  // Clear of the data boxes' 160 columns, unless the pane starts right of them.
  if (c.s32ClipLeft >= 160 || (p.view == 47 && !readouts))
    at.x = (c.s32ClipLeft + c.s32ClipRight) / 2;
  else
    at.x = (c.s32ClipRight + 160) / 2;
  at.x = s_s32OffDivider(at.x, true);
  at.y = (c.s32ClipBottom + c.s32ClipTop) / 2;
  vUpdateSonarCursorPosition(&at, bVerticalScrollingWindow(static_cast<LAYER_ID>(p.view), p.side));
  s_vRegister(KEY_BIT_EXIT, true);
  s_bCursorActive = TRUE;
  H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), TRUE, P_NORMAL);
  if (s_u32SystemState == STATE_PLAYBACK) {
    U32 mode = s_u32OldPlaybackMode;
    if (H_DATABASE_bFetchU32(FCID("CPSP"), &mode, nullptr, nullptr)) s_u32OldPlaybackMode = mode;
    H_DATABASE_bUpdateValueU32(FCID("CPSP"), PLAYBACK_MODE_PAUSED, P_NORMAL);
  }
  s_vZoomItem(FCID("IFVZ"));
  if (p.Flankvue()) {
    if (!s_bFvZoomKeysRegistered && !s_bZoomKeysRegistered) s_vRegister(ZOOM_KEYS, false);
    s_bFvZoomKeysRegistered = TRUE;
  }
  s_vZoomItem(FCID("IPVZ"));
  if (p.Plumbvue()) {
    if (!s_bPVZoomKeysRegistered && !s_bZoomKeysRegistered) s_vRegister(ZOOM_KEYS, false);
    s_bPVZoomKeysRegistered = TRUE;
  }
  if (k.count == 1) s_vClick(true);
}

void s_vSonarCursorMove(const MSG_KEY_CHANGE &k, const PANE &p) {
  const S32 step = static_cast<S32>(std::min<U32>(k.count, 200));
  POINT at = s_CurrentCursorPosition;
  if (s_bNorth(k.cursor)) at.y += step;
  if (s_bSouth(k.cursor)) at.y -= step;
  if (s_bEast(k.cursor)) at.x = s_s32OffDivider(at.x + step, true);
  if (s_bWest(k.cursor)) at.x = s_s32OffDivider(at.x - step, false);
  const WINDOW_LOCATION c = CursorWindow;
  at.x = std::max(at.x, c.s32ClipLeft);
  at.y = std::max(at.y, c.s32ClipBottom);
  at.x = std::min(at.x, c.s32ClipRight);
  at.y = std::min(at.y, c.s32ClipTop);
  s_CurrentCursorPosition = at;
  vUpdateSonarCursorPosition(&s_CurrentCursorPosition, bVerticalScrollingWindow(static_cast<LAYER_ID>(p.view), p.side));
  if (k.count == 1) s_vClick(true);
}

// ---- The 360 cursor -----------------------------------------------------------------------

bool s_bIsolateSettings() { return s_u32SweepingSetting == 4 || s_u32SweepingSetting == 6; }

void s_vSweepReadouts() {
  PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  BOOLEAN nav = FALSE;
  s_bNavInMSS = H_DATABASE_bFetchBoolean(FCID("SNIM"), &nav, nullptr, nullptr) && nav ? TRUE : FALSE;
  S32 lat = 0, lon = 0;
  float heading = 0.0f;
  const bool boat = H_DATABASE_bFetchS32(FCID("ILAT"), &lat, nullptr, nullptr) &&
                    H_DATABASE_bFetchS32(FCID("ILON"), &lon, nullptr, nullptr) &&
                    (s_bSimulated() || H_DATABASE_bFetchFloat(FCID("IHDC"), &heading, nullptr, nullptr));
  // Before the picture has a scale there is no position under the cursor.
  if (s_bNavInMSS && (s_bLockedPosValid || boat) && s_fPixelsPerMM > 0.0f && std::isfinite(s_fPixelsPerMM)) {
    BOOLEAN active = FALSE;
    H_DATABASE_bFetchBoolean(FCID("ICAC"), &active, nullptr, nullptr);
    s_bCursorActive = active;
    if (!active) {
      s_u32CursorWaypoint = NO_WAYPOINT;
      T_NAV_vUpdateCursorWaypoint(NO_WAYPOINT);
    }
    float h = s_fHeadingCompass;
    if (s_bSimulated()) H_DATABASE_bFetchFloat(FCID("IHDG"), &h, nullptr, nullptr);
    if (s_bLockedPosValid) {
      lon = s_ptLockedPosition.x;
      lat = s_ptLockedPosition.y;
      h = s_fLockedHeading;
    }
    GP_ROTCONTEXT rc{};
    gr_ResetRotationContext(&rc);
    gr_SetRotationAngle(&rc, 360.0 - (std::isfinite(h) ? std::fmod(static_cast<double>(h), 360.0) : 0.0));
    POINT r{};
    U_NAV_vRotatePoint(&rc, &D.s32CursorOffset, &r);
    // A scale that puts the cursor beyond the earth still gives whole metres.
    auto metres = [](double v) { return static_cast<S64>(std::clamp(std::trunc(v + 0.5), -1.0e10, 1.0e10)); };
    S64 x = lon - metres(r.x / s_fPixelsPerMM);
    if (x > 20038300) x -= 40076600;
    if (x < -20038300) x += 40076600;
    const S64 y = lat - metres(r.y / s_fPixelsPerMM);
    H_DATABASE_bUpdateValueS32(FCID("ICLN"), static_cast<S32>(std::clamp<S64>(x, INT32_MIN, INT32_MAX)), P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ICLT"), static_cast<S32>(std::clamp<S64>(y, INT32_MIN, INT32_MAX)), P_NORMAL);
    H_DATABASE_bUpdateValueBoolean(FCID("ICLV"), TRUE, P_NORMAL);
  }
  const double d = std::hypot(static_cast<double>(s32offset.x), static_cast<double>(s32offset.y));
  float dist = 0.0f, bearing = 0.0f;
  if (d > 2.0 * D.u32CenterRadius && D.u32Width > 0) {
    dist = static_cast<float>(
        std::fabs((d - D.u32CenterRadius) * SonarViewInfo.Window[4].fLowerDisplayedMetres / D.u32Width));
    const double x = D.s32CursorOffset.x, y = D.s32CursorOffset.y;
    double b = y == 0 ? 90.0 : std::atan(x / y) * 180.0 / M_PI;
    if (x > 0 || (x == 0 && y > 0)) b += 180.0;
    if (x * y < 0) b += 180.0;
    bearing = static_cast<float>(std::fabs(b));
  }
  H_DATABASE_bUpdateEverythingFloat(FCID("ICMB"), bearing, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICMD"), dist, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSweepCursorOn(const MSG_KEY_CHANGE &k) {
  PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  s32offset = POINT{0, 0};
  H_DATABASE_bUpdateValueS32(FCID("ICPX"), D.CenterX, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICPY"), D.CenterY, P_NORMAL);
  if (s_bIsolateSettings()) {
    D.s32CursorOffset = s_u32PPIZoom == 0 ? POINT{D.CenterX, D.CenterY} : POINT{0, 0};
    s_bCursorInitWithNoMove = TRUE;
  }
  s_vRegister(KEY_BIT_EXIT, true);
  s_bCursorActive = TRUE;
  H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), TRUE, P_NORMAL);
  if (k.count == 1) s_vClick(true);
  s_vSweepReadouts();
}

void s_vSweepCursorMove(const MSG_KEY_CHANGE &k) {
  PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  S32 step = static_cast<S32>(std::min<U32>(k.count, 5));
  U32 zoom = 0;
  if (H_DATABASE_bFetchU32(FCID("PPIZ"), &zoom, nullptr, nullptr)) {
    step += static_cast<S32>(std::min<U32>(zoom, 8));
    if (zoom != 0) L_SEMA_Signal(SEMA_VIEW_UPDATE);
  }
  s_bCursorInitWithNoMove = FALSE;
  if (s_bNorth(k.cursor)) s32offset.y -= step;
  if (s_bSouth(k.cursor)) s32offset.y += step;
  if (s_bEast(k.cursor)) s32offset.x -= step;
  if (s_bWest(k.cursor)) s32offset.x += step;
  const double d = std::hypot(static_cast<double>(s32offset.x), static_cast<double>(s32offset.y));
  const double R = static_cast<double>(D.u32CenterRadius) + D.u32Width;
  if (d < R) {
    const S32 px = D.CenterX - s32offset.x, py = D.CenterY - s32offset.y;
    const bool blank = s_bIsolateSettings() && px >= 0 && px < 800 && py >= 0 && py < 480 &&
                       s_pu8BitmapAlphaBlending != nullptr && s_pu8BitmapAlphaBlending[px][py] == 2;
    if (blank) {
      s32offset = D.s32CursorOffset;
      s_vClick(false);
    } else {
      D.s32CursorOffset = s32offset;
    }
    if (k.count == 1) s_vClick(true);
  } else {
    // On the rim; a picture without a ring keeps the cursor at its centre.
    const double f = d > 0.0 ? R / d : 0.0;
    s32offset = POINT{static_cast<S32>(std::trunc(s32offset.x * f)), static_cast<S32>(std::trunc(s32offset.y * f))};
    D.s32CursorOffset = s32offset;
    s_vClick(false);
  }
  s_vSweepReadouts();
}

// ---- The isolate sector being set and the heading offset ----------------------------------

constexpr S32 TURN = 1600;  // display steps a turn of the head
S32 s_s32Turn(S64 v) { return static_cast<S32>(((v % TURN) + TURN) % TURN); }
S32 s_s32Clamp(S64 v, S64 lo, S64 hi) { return static_cast<S32>(std::clamp(v, lo, hi)); }

// The simulated head sweeps a sector given in display steps.
void s_vSimulatedSector(S32 start, S32 range) {
  H_PPI_MOTOR_vSetSweepArea(s_s32Turn(static_cast<S64>(start) + T_N_HISTORY_s32HeadingOffsetSteps()), range);
}

// The sector runs counter-clockwise from its start: north narrows it and
// south widens it about its middle (44 to 798 steps), east and west turn it.
void s_vIsolateSectorKey(const MSG_KEY_CHANGE &k) {
  MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  const S64 step = std::min<U32>(k.count, 80);
  S64 start = M.s32SweepStart, range = M.s32SweepRange;  // a peer's report may carry any range
  if (k.cursor == CURSOR_NORTH) {
    range -= 2 * step;
    start -= step;
    if (range < 44) start += step, range = 44;
  } else if (k.cursor == CURSOR_SOUTH) {
    range += 2 * step;
    start += step;
    if (range > 797) start -= step, range = 798;
  }
  if (s_bEast(k.cursor)) start += step;
  if (s_bWest(k.cursor)) start -= step;
  M.s32SweepStart = s_s32Turn(start);
  M.s32SweepRange = s_s32Clamp(range, INT32_MIN, INT32_MAX);
  if (s_bSimulated()) s_vSimulatedSector(M.s32SweepStart, M.s32SweepRange);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// East and west turn the offset line, at most 30 degrees either way; INFO
// stores it. The picture is rebuilt at the next draw.
void s_vHeadingOffsetKey(const MSG_KEY_CHANGE &k) {
  const MSS_STATUS_DESCRIPTOR &M = s_MSSObject;
  const S64 step = std::min<U32>(k.count, 80);
  S64 deg = s_s32HeadingOffsetDegrees;
  if (s_bEast(k.cursor)) deg += step;
  if (s_bWest(k.cursor)) deg -= step;
  s_s32HeadingOffsetDegrees = s_s32Clamp(deg, -30, 30);
  s_bMSSDataLocked = TRUE;
  // Without a sector the simulated head goes on turning full circles.
  if (s_bSimulated() && M.s32SweepStart >= 0 && M.s32SweepRange > 0)
    s_vSimulatedSector(M.s32SweepStart, M.s32SweepRange);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- Zoom ---------------------------------------------------------------------------------

// One step of a 0..3 zoom item; nothing (and no click) when it cannot be read.
void s_vStepZoomItem(FOURCHARID id, bool in, bool setting) {
  U32 v = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(id, &v, &valid, nullptr) || !valid) return;
  v = std::min<U32>(v, 3);  // a damaged level counts as the deepest
  bool ok = false;
  if (in && v < 3) ++v, ok = true;
  if (!in && v > 0) --v, ok = true;
  s_vClick(ok);
  if (setting)
    H_DATABASE_bUpdateValueU32(id, v, P_NORMAL);
  else
    H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vZoom(bool in, const PANE &p) {
  if (s_bCursorActive && p.Flankvue()) {
    s_vStepZoomItem(FCID("IFVZ"), in, false);
    return;
  }
  if (p.Sweep()) {
    const bool ready = s_bDeployed() && (s_u32SweepingSetting == 0 || s_bIsolateSettings());
    U32 z = 0;
    if (!ready) {
      s_vClick(false);
      return;
    }
    if (!H_DATABASE_bFetchU32(FCID("PPIZ"), &z, nullptr, nullptr)) return;
    z = std::min<U32>(z, 8);
    bool ok = false;
    if (in && z < 8 && z * 57 + s_PPIDisplayDescriptor.u32Width < 856) ++z, ok = true;
    if (!in && z > 0) --z, ok = true;
    s_vClick(ok);
    s_u32PPIZoom = static_cast<U8>(z);
    H_DATABASE_bUpdateValueU32(FCID("PPIZ"), z, P_NORMAL);
    return;
  }
  if (s_bCursorActive && p.Plumbvue()) {
    s_vStepZoomItem(FCID("IPVZ"), in, false);
    return;
  }
  if (SonarViewInfo.bBottomLockZoom) {
    s_vClick(false);
    return;
  }
  s_vStepZoomItem(FCID("SSZL"), in, true);
}

}  // namespace

void vHandleKeys(MSG_KEY_CHANGE *pMessage) {
  if (pMessage == nullptr) return;
  if (T_N_HISTORY_CONF_bHandleKeys(pMessage)) return;  // a note of the 360 picture took it
  const MSG_KEY_CHANGE &k = *pMessage;
  const PANE p = s_Pane();
  switch (k.key) {
    case KEY_BIT_EXIT:
      // A sweep setting being made or the heading offset goes first, then an
      // open enhance dialog (it closes, the cursor stays), then the cursor.
      if (T_N_HISTORY_bSweepKey(pMessage)) break;
      if (T_N_HISTORY_bEnhanceDialogKey(pMessage)) break;
      vMakeCursorInactive();
      bForceResample = TRUE;
      s_vClick(true);
      break;
    case KEY_BIT_CURSOR:
      if (p.Flankvue()) T_NAV_vOnMarkedWaypoint(FALSE);
      if (T_N_HISTORY_bEnhanceDialogKey(pMessage)) break;
      if (!p.Sweep()) {
        if (s_bCursorActive)
          s_vSonarCursorMove(k, p);
        else
          s_vSonarCursorOn(k, p);
      } else if (s_u32SweepingSetting == ISOLATE_SWEEP_SETTING) {
        s_vIsolateSectorKey(k);
      } else if (s_u32360HeadingOffsetEnabled != 0) {
        s_vHeadingOffsetKey(k);
      } else if (s_u32SweepingSetting == QUICK_SWEEP_SETTING ||
                 s_u32SweepingSetting == QUICK_SWEEP_IN_ISOLATE_SETTING || !s_bDeployed()) {
        s_vClick(false);
      } else if (s_bCursorActive) {
        s_vSweepCursorMove(k);
      } else {
        s_vSweepCursorOn(k);
      }
      break;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
      s_vZoom(k.key == KEY_BIT_ZOOM_IN, p);
      break;
    case KEY_BIT_INFO:
      // The quick sweep, the sector and the heading offset want a deployed head.
      if (!T_N_HISTORY_bSweepKey(pMessage)) s_vClick(false);
      break;
    default:
      break;
  }
}

void vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID view = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
  // The 360 views hold the zoom keys and INFO, once each, so that leaving
  // them gives back every registration.
  const bool mss = T_INFO_bIsMssView() != FALSE;
  const bool fvpv = s_bFvZoomKeysRegistered || s_bPVZoomKeysRegistered;
  // A registration the keyboard task did not get yet is asked for again at the next check.
  if ((view == SONAR_ZOOM_VIEW_PRIORITY || mss) && !s_bZoomKeysRegistered) {
    s_bZoomKeysRegistered = (fvpv || s_vRegister(ZOOM_KEYS, false)) ? TRUE : FALSE;
  } else if (view != SONAR_ZOOM_VIEW_PRIORITY && !mss && s_bZoomKeysRegistered) {
    if (!fvpv) U_KEYBOARD_bUnregisterKeys(M_HISTORY, ZOOM_KEYS);
    s_bZoomKeysRegistered = FALSE;
  }
  if (mss && !s_bInfoKeyRegistered) {
    s_bInfoKeyRegistered = s_vRegister(KEY_BIT_INFO, false) ? TRUE : FALSE;
  } else if (!mss && s_bInfoKeyRegistered) {
    U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_BIT_INFO);
    s_bInfoKeyRegistered = FALSE;
  }
  if (T_N_HISTORY_bIsMyCursorView(eView, eSplit)) {
    if (!s_bCursorKeysRegistered) s_bCursorKeysRegistered = s_vRegister(KEY_BIT_CURSOR, true) ? TRUE : FALSE;
  } else if (s_bCursorKeysRegistered) {
    U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_BIT_CURSOR);
    s_bCursorKeysRegistered = FALSE;
  }
}
