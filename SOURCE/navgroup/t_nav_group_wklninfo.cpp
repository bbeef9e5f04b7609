// The autopilot-track information page: the track's first point, the point
// closest to the boat with bearing and distance to it, its creation time,
// point count and length, in the shell of the route information page. The
// closest point's index comes from the store or the autopilot and is read
// only when it names one of the track's points.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "info/t_info.h"
#include "keyboard/u_keyboard.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "sema_id.h"
#include "t_nav_group_draw.h"
#include "t_nav_group_priv.h"

namespace {
using namespace gmdraw;

constexpr U32 LABEL = 32, VALUE = 131, BODY = 129;
constexpr S32 ROW_GAP_WIDE = 58, ROW_GAP_NARROW = 34, POSITION_LINE_GAP = 24;

POPUP_EDIT_WINDOW s_WakelineInfoWindow = {};

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
void vExitDialog(POPUP_WINDOW * /*pWin*/) { T_NAV_GROUP_vExitDialog(); }

// The slot's record when it holds an autopilot track.
const WAKELINE *pShown(U32 u32Slot) {
  const WAKELINE *k = T_NAV_pGetWakeline(u32Slot);
  return k != nullptr && k->tHeader.nCount != 0 ? k : nullptr;
}

// Latitude and longitude of a Mercator point in the user's position format.
void vFormat(const POINT &pt, char *acLat, char *acLon) {
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  U32 u32Format = F_DD_MM_MMM;
  H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
  const U32 lang = static_cast<U32>(nCurrentLanguage());
  U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, static_cast<NAV_FORMAT_ENUM>(u32Format), lang, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, static_cast<NAV_FORMAT_ENUM>(u32Format), lang, IPS_SPACE);
}

// A distance in metres as text in the user's distance unit, with the unit.
void vDistance(double dMetres, char *acText, size_t size) {
  UNIT_TYPE unit = H_DATABASE_CurrentUnits(D_DISTANCE);
  char acValue[32] = "";
  T_INFO_vFormatDistance(dMetres, &unit, acValue);
  std::snprintf(acText, size, "%s%s", acValue, H_DATABASE_pcUnitsString(unit, static_cast<U32>(nCurrentLanguage())));
}

// The bearing in the heading unit: magnetic only when the variation is known.
void vBearing(U32 u32True, char *acText, size_t size) {
  const UNIT_TYPE unit = H_DATABASE_CurrentUnits(D_HEADING);
  double b = static_cast<double>(u32True);
  float fVariation = 0.0f;
  BOOLEAN bValid = FALSE;
  if (unit == U_DEG_MAGNETIC && H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, &bValid, nullptr) && bValid)
    b = std::fmod(b - fVariation + 360.0, 360.0);
  std::snprintf(acText, size, "%03.0f%s", b, H_DATABASE_pcUnitsString(unit, static_cast<U32>(nCurrentLanguage())));
}
}  // namespace

void T_NAV_GROUP_vSelectedWakelineInfo(U32 nWakelineIndex, U32 bFromManagerMenu) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (pShown(nWakelineIndex) != nullptr) T_NAV_vSetWakelineClosest(nWakelineIndex);
  const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  T_NAV_GROUP_vSetupEditWindow(&s_WakelineInfoWindow, NAVGRP_Wakeline_Info, 5 * h + 270, nullptr, nullptr, nullptr,
                               nullptr, static_cast<U16>(nWakelineIndex));
  s_WakelineInfoWindow.parent.pDrawFunc = T_NAV_GROUP_vWakelineInfoWindowDraw;
  s_WakelineInfoWindow.parent.pKeyHandleFunc = T_NAV_GROUP_vWakelineInfoHandleKeys;
  s_WakelineInfoWindow.parent.bActive = TRUE;
  if (bFromManagerMenu) return;
  s_WakelineInfoWindow.parent.pDestoryFunc = vExitDialog;
  s_u16CurrentGroupID = NAV_NO_ITEM;
  // The lone pop-ups share one layer draw: the open pop-up over the view.
  T_NAV_GROUP_vRegisterDialogAlone();
  s_GroupMgrMode = MODE_WAKELINE_SETTINGS;
  vClick(true);
}

void T_NAV_GROUP_vWakelineInfo(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (T_NAV_GROUP_eKind(id) == GMK_WAKELINE) T_NAV_GROUP_vSelectedWakelineInfo(T_NAV_GROUP_u16Index(id), TRUE);
}

void T_NAV_GROUP_vWakelineInfoWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  if (pWin == nullptr || pBitmap == nullptr) return;
  const WAKELINE *k = pShown(reinterpret_cast<const POPUP_EDIT_WINDOW *>(pWin)->u32Index);
  if (k == nullptr) return;
  const WAKELINE_HEADER &hd = k->tHeader;
  const S32 x = pWin->ptAnchor.x, y = pWin->ptAnchor.y, W = pWin->nWidth, H = pWin->nHeight;
  const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  char name[NAV_WAKELINE_NAME_LEN + 1] = {};
  std::memcpy(name, hd.sName, NAV_WAKELINE_NAME_LEN);
  char title[96];
  std::snprintf(title, sizeof title, "%s: %s", Text(NAVGRP_Wakeline_Info), name);
  T_NAV_GROUP_vDrawInfoTitle(pBitmap, pWin, title);
  // Body.
  const S32 by = y + 3 * h + 18, bh = H - 5 * h - 30;
  Double(pBitmap, BLACK, x, by, W, bh, 2);
  Filled(pBitmap, BODY, x + 2, by + 2, W - 4, bh - 4);
  char labels[4][64];
  const GROUP_MGR_TEXT names[4] = {NAVGRP_First_Point, NAVGRP_Closest_Point_Position, NAVGRP_Closest_Point_BRG,
                                   NAVGRP_Closest_Point_DIST};
  S32 widest = 0;
  for (int i = 0; i < 4; ++i) {
    std::snprintf(labels[i], sizeof labels[i], "%s: ", Text(names[i]));
    widest = std::max(widest, Width(labels[i]));
  }
  const S32 lx = x + 8, vx = lx + widest + 8;
  const S32 row0 = by + bh - h - 12;
  const S32 rows[4] = {row0, row0 - ROW_GAP_WIDE, row0 - 2 * ROW_GAP_WIDE, row0 - 2 * ROW_GAP_WIDE - ROW_GAP_NARROW};
  for (int i = 0; i < 4; ++i) Put(pBitmap, LABEL, lx, rows[i], labels[i]);
  auto position = [&](const POINT &pt, S32 row) {
    char acLat[U_NAV_POSITION_TEXT_SIZE] = "", acLon[U_NAV_POSITION_TEXT_SIZE] = "";
    vFormat(pt, acLat, acLon);
    Put(pBitmap, VALUE, vx, row, acLat);
    Put(pBitmap, VALUE, vx, row - POSITION_LINE_GAP, acLon);
  };
  position(k->aTrackPoints[0], rows[0]);
  const U32 points = std::min<U32>(hd.nCount, NAV_WAKELINE_POINTS);
  if (hd.u32ClosestTP < points) {
    position(k->aTrackPoints[hd.u32ClosestTP], rows[1]);
    char text[64];
    vBearing(hd.u32ClosestBRG, text, sizeof text);
    Put(pBitmap, VALUE, vx, rows[2], text);
    vDistance(static_cast<double>(hd.u32ClosestDTG), text, sizeof text);
    Put(pBitmap, VALUE, vx, rows[3], text);
  }
  // Footer: creation time, point count and length.
  Double(pBitmap, BLACK, x, y, W, 2 * h + 19, 2);
  Filled(pBitmap, WHITE, x + 2, y + 2, W - 4, 2 * h + 15);
  Put(pBitmap, BLACK, x + 3, y + 9, T_NAV_GROUP_sGetCreateTimeText(hd.u32DateTime));
  char count[48];
  std::snprintf(count, sizeof count, "%u %s", static_cast<unsigned>(hd.nCount), Text(NAVGRP_Wakeline_Points));
  char length[64], text[96];
  vDistance(dConvertToInternal(static_cast<double>(hd.u32TotalLengthFt), D_DISTANCE, U_FEET), length, sizeof length);
  std::snprintf(text, sizeof text, "%s %s", Text(NAVGRP_Wakeline_Length), length);
  // The two texts of the upper line overlap in the standard font once the
  // count has a few digits: the line then takes the narrower font.
  const FONT_DEF *f = Width(count) + Width(text) + 8 <= W - 13 ? Small() : f9x14_font_def_ptr;
  Put(pBitmap, BLACK, x + 3, y + h + 18, count, f);
  Put(pBitmap, BLACK, x + W - 10 - Width(text, f), y + h + 18, text, f);
}

BOOLEAN T_NAV_GROUP_vWakelineInfoHandleKeys(POPUP_WINDOW *pWin, MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr || pMsg->key != KEY_BIT_EXIT) {
    vClick(false);
    return TRUE;
  }
  s_InputState = STATE_ITEM_LIST;
  if (pWin != nullptr && pWin->pDestoryFunc != nullptr) {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    pWin->pDestoryFunc(pWin);
  }
  s_pPopupWindow = nullptr;
  vClick(true);
  return TRUE;
}

void T_NAV_GROUP_vWakelineInfoSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  T_NAV_GROUP_vWaypointSettingsRender(pBitmap, psWindowSpec);
}
