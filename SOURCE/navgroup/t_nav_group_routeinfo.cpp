// The route information page: one row per leg of a route (start waypoint,
// length, bearing), computed when the page opens, scrolled with the cursor keys.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_icondata.h"
#include "info/t_info.h"
#include "keyboard/u_keyboard.h"
#include "nav/t_nav_twr.h"
#include "navinfo/t_nav_edit.h"
#include "sema_id.h"
#include "t_nav_group_draw.h"
#include "t_nav_group_priv.h"

// Shows the legs of one route on a scrolling page. Opening the page copies the route's point IDs
// into the list here, works out a bearing and distance per leg, sets up the popup and hooks in its
// draw and key functions. The cursor keys move the highlight or the first row shown; the draw
// function reads the same variables and returns early if the route can no longer be found. Leg k
// runs from list entry k to entry k + 1, so the lists share one index.
U16 s_u16CurrentGroupIDForRouteInfo = NAV_NO_ITEM;
U16 s_u16ListIDsForRouteInfo[NAV_ROUTE_POINTS];
U16 s_u16ListCountForRouteInfo;
float s_fBRGArray[NAV_ROUTE_POINTS];
float s_fDTGArray[NAV_ROUTE_POINTS];
// First row and shown count are in legs. The highlight is a row of the page, so the highlighted
// leg is first + highlight.
U16 s_u16FirstShowItemIndexInListForRouteInfo, s_u16ShowItemsCountForRouteInfo, s_u16HighlightIndexForRouteInfo;
// Only a starting value: opening and drawing the page both replace it with what the list height
// allows.
U16 s_u16MaxShowItemsForRouteInfo = 8;

namespace {
using namespace gmdraw;

POPUP_EDIT_WINDOW s_RouteInfoWindow = {};

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// n points make n - 1 legs. The test keeps 0 points from wrapping to 65535 in the unsigned type.
U16 u16Legs() { return s_u16ListCountForRouteInfo > 1 ? static_cast<U16>(s_u16ListCountForRouteInfo - 1) : 0; }

// The legs on the page from the first one shown.
void vFitPage() {
  // With 10 legs, first row 5 and 8 rows per page, 5 rows are shown. Call this after a change to
  // the first row, the list count or the rows per page, since stepping down relies on the result.
  const U16 legs = u16Legs();
  const U16 left = s_u16FirstShowItemIndexInListForRouteInfo < legs
                       ? static_cast<U16>(legs - s_u16FirstShowItemIndexInListForRouteInfo)
                       : 0;
  s_u16ShowItemsCountForRouteInfo = std::min(left, s_u16MaxShowItemsForRouteInfo);
}

// Looks the route up again by ID on each call rather than keeping a pointer, and gives null once
// the ID no longer names a route.
const ROUTE *pShownRoute() {
  U32 len = 0;
  if (T_NAV_GROUP_eKind(s_u16CurrentGroupIDForRouteInfo) != GMK_ROUTE ||
      T_NAV_GROUP_pcName(s_u16CurrentGroupIDForRouteInfo, &len) == nullptr)
    return nullptr;
  return T_NAV_pGetRoute(T_NAV_GROUP_u16Index(s_u16CurrentGroupIDForRouteInfo));
}

// Every leg of the stored point list. A leg whose ends are not both stored has
// no values (NaN): the page then shows its row without length or bearing,
// never those of a route shown before.
void vComputeLegs() {
  float fVariation = 0.0f;
  BOOLEAN bValid = FALSE;
  // Variation is applied only if the user's heading unit is magnetic and a valid value was
  // fetched; otherwise bearings stay as computed.
  const bool bMagnetic = H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC &&
                         H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, &bValid, nullptr) && bValid;
  const U16 count = std::min<U16>(s_u16ListCountForRouteInfo, NAV_ROUTE_POINTS);
  // Written as k + 1 < count so that an empty list or a single point runs no pass; count - 1 is
  // never formed.
  for (U16 k = 0; k + 1 < count; ++k) {
    // Set before the waypoint lookup, so the continue below leaves NaN behind and not an older
    // leg's values.
    s_fBRGArray[k] = s_fDTGArray[k] = NAN;
    const WAYPOINT *p = T_NAV_GROUP_pWaypoint(s_u16ListIDsForRouteInfo[k]);
    const WAYPOINT *q = T_NAV_GROUP_pWaypoint(s_u16ListIDsForRouteInfo[k + 1]);
    if (p == nullptr || q == nullptr) continue;
    DOUBLE b = 0.0, d = 0.0;
    POSITION from{}, to{};
    nv_RouteAngle(&p->pt, &q->pt, &b);
    nv_MeterToDegr(&p->pt, &from);
    nv_MeterToDegr(&q->pt, &to);
    // The distance takes the bearing as computed, so this must come before the variation is
    // subtracted.
    nv_CalcDistance(&from, &to, b, &d);
    // Adding 360 first keeps the result from going negative: bearing 5 with variation 10 gives
    // 355, and bearing 350 with variation -20 gives 730 - 360 = 10.
    if (bMagnetic) b = static_cast<float>(std::fmod(360.0 + b - fVariation, 360.0));
    s_fBRGArray[k] = static_cast<float>(b);
    s_fDTGArray[k] = static_cast<float>(dConvertToInternal(d, D_DISTANCE, U_NAUT_MILES));
  }
}

// The highlight one row up, or the page one leg up from its top row.
bool bStepUp() {
  // False means the first leg is already highlighted, which the key handler turns into the
  // refusing click.
  if (s_u16HighlightIndexForRouteInfo > 0) {
    --s_u16HighlightIndexForRouteInfo;
    return true;
  }
  if (s_u16FirstShowItemIndexInListForRouteInfo == 0) return false;
  --s_u16FirstShowItemIndexInListForRouteInfo;
  vFitPage();
  return true;
}

bool bStepDown() {
  // With 10 legs and 8 rows, the highlight first goes down to row 7. Then the page moves, to first
  // row 1 and 2, with the highlight staying on row 7. At 8 + 2 >= 10 the step is refused. An empty
  // list is refused as well, as 0 + 0 >= 0.
  if (s_u16HighlightIndexForRouteInfo + 1 < s_u16ShowItemsCountForRouteInfo) {
    ++s_u16HighlightIndexForRouteInfo;
    return true;
  }
  if (s_u16ShowItemsCountForRouteInfo + s_u16FirstShowItemIndexInListForRouteInfo >= u16Legs()) return false;
  ++s_u16FirstShowItemIndexInListForRouteInfo;
  vFitPage();
  return true;
}

bool bBoatPositionValid() {
  // All four values must be fetched and flagged valid; the first that fails ends the check.
  for (const char *id : {"ILAT", "ILON", "ILTD", "ILND"}) {
    S32 v = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(FCID(id[0], id[1], id[2], id[3]), &v, &bValid, nullptr) || !bValid) return false;
  }
  return true;
}

void vRow(BITMAP *b, S32 x, S32 W, S32 rowY, U16 leg, bool bValues) {
  const WAYPOINT *w = T_NAV_GROUP_pWaypoint(s_u16ListIDsForRouteInfo[leg]);
  if (w != nullptr) {
    // The stored name is a fixed-length field, so it goes into a zeroed buffer one byte longer,
    // which guarantees a terminator.
    char name[NAV_WAYPOINT_NAME_LEN + 1] = {};
    std::memcpy(name, w->sName, NAV_WAYPOINT_NAME_LEN);
    Put(b, 131, x + 40, rowY + 4, name);
  }
  // The name is already drawn at this point, so a leg without values still has its row.
  if (!bValues || std::isnan(s_fDTGArray[leg]) || std::isnan(s_fBRGArray[leg])) return;
  const U32 lang = static_cast<U32>(nCurrentLanguage());
  UNIT_TYPE unit = H_DATABASE_CurrentUnits(D_DISTANCE);
  char value[32] = "", text[64];
  // The unit goes in by address and is read again for the suffix, so number and suffix agree if
  // the formatter picks another unit.
  T_INFO_vFormatDistance(s_fDTGArray[leg], &unit, value);
  std::snprintf(text, sizeof text, "%s%s", value, H_DATABASE_pcUnitsString(unit, lang));
  Put(b, 131, x + W - 82 - Width(text), rowY + 4, text);
  // Three digits with leading zeros: 7.4 is shown as 007.
  std::snprintf(text, sizeof text, "%03.0f%s", static_cast<double>(s_fBRGArray[leg]),
                H_DATABASE_pcUnitsString(H_DATABASE_CurrentUnits(D_HEADING), lang));
  Put(b, 131, x + W - 12 - Width(text), rowY + 4, text);
}
}  // namespace

void T_NAV_GROUP_vRouteInfo(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (T_NAV_GROUP_eKind(id) == GMK_ROUTE) {
    // Held while the route is looked up, copied and its legs computed, so that the list comes from
    // one state of the record.
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    U32 len = 0;
    const ROUTE *r = T_NAV_GROUP_pcName(id, &len) != nullptr ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id)) : nullptr;
    if (r != nullptr) {
      s_u16CurrentGroupIDForRouteInfo = id;
      // Counts beyond the table (a damaged record) are read as a full route.
      s_u16ListCountForRouteInfo = static_cast<U16>(std::min<U32>(r->nCount, NAV_ROUTE_POINTS));
      std::copy(r->anWaypoint, r->anWaypoint + s_u16ListCountForRouteInfo, s_u16ListIDsForRouteInfo);
      s_u16HighlightIndexForRouteInfo = s_u16FirstShowItemIndexInListForRouteInfo = 0;
      vFitPage();
    }
    vComputeLegs();
  }
  const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  // The 5 * h and 30 taken off again below leave a list 240 high whatever the font. With h = 20
  // that is 240 / 26 = 9 rows, less one for the caption, so 8 legs per page.
  const S32 height = 5 * h + 270;
  T_NAV_GROUP_vSetupEditWindow(&s_RouteInfoWindow, NAVGRP_Show_Route_Information, height, nullptr, nullptr, nullptr,
                               nullptr, NAV_NO_ITEM);
  s_RouteInfoWindow.parent.pDrawFunc = T_NAV_GROUP_vRouteInfoWindowDraw;
  s_RouteInfoWindow.parent.pKeyHandleFunc = T_NAV_GROUP_vRouteInfoHandleKeys;
  // Rows per page follow from the page's height alone: paged by them from the start.
  s_u16MaxShowItemsForRouteInfo = static_cast<U16>(std::max<S32>((height - 5 * h - 30) / (h + 6) - 1, 1));
  // Fitted again because the earlier call used the previous rows per page.
  vFitPage();
  s_RouteInfoWindow.parent.bActive = TRUE;
}

void T_NAV_GROUP_vDrawInfoTitle(BITMAP *pBitmap, const POPUP_WINDOW *pWin, const char *pcTitle) {
  const S32 x = pWin->ptAnchor.x, W = pWin->nWidth;
  // y grows upwards here, so the title bar hangs from anchor plus height.
  const S32 ty = pWin->ptAnchor.y + pWin->nHeight - static_cast<S32>(T_NAV_GROUP_u32FontHeight()) - 6;
  Double(pBitmap, BLACK, x, ty, W, static_cast<S32>(T_NAV_GROUP_u32FontHeight()) + 7, 2);
  RoundedFilled(pBitmap, WHITE, x + 2, ty + 2, W - 4, static_cast<S32>(T_NAV_GROUP_u32FontHeight()) + 3, 2);
  Put(pBitmap, BLACK, x + (W - Width(pcTitle)) / 2, ty + 4, pcTitle);
}

void T_NAV_GROUP_vRouteInfoWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  if (pWin == nullptr || pBitmap == nullptr) return;
  const ROUTE *r = pShownRoute();
  if (r == nullptr) return;
  const S32 x = pWin->ptAnchor.x, y = pWin->ptAnchor.y, W = pWin->nWidth, H = pWin->nHeight;
  const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  char name[NAV_ROUTE_NAME_LEN + 1] = {};
  std::memcpy(name, r->sName, NAV_ROUTE_NAME_LEN);
  char title[96];
  std::snprintf(title, sizeof title, "%s: %s", Text(NAVGRP_Route_Info), name);
  T_NAV_GROUP_vDrawInfoTitle(pBitmap, pWin, title);
  // List frame.
  const S32 ly = y + 3 * h + 18, lh = H - 5 * h - 30;
  Double(pBitmap, BLACK, x, ly, W, lh, 2);
  Filled(pBitmap, 129, x + 2, ly + 2, W - 4, lh - 4);
  // Scroll bar.
  const S32 downH = IconH(&scroll_down_arrow_icon), upH = IconH(&scroll_up_arrow_icon);
  Icon(pBitmap, &scroll_down_arrow_icon, x + 6, ly + 3);
  const S32 trackY = ly + 3 + downH + 1, trackH = lh - 6 - downH - upH - 2;
  Filled(pBitmap, 33, x + 6, trackY, 21, trackH);
  Icon(pBitmap, &scroll_up_arrow_icon, x + 6, trackY + trackH + 1);
  const U16 legs = u16Legs();
  if (legs > 0 && trackH > 0) {
    // The thumb's share of the track is the share of legs shown, at least 4 high. For a track of
    // 200, 10 legs and 8 shown it is 160; with first row 2 its top lies 40 below the track's top,
    // so it just reaches the bottom.
    const S32 th = std::max<S32>(trackH * s_u16ShowItemsCountForRouteInfo / legs, 4);
    const S32 tTop = trackY + trackH - trackH * s_u16FirstShowItemIndexInListForRouteInfo / legs;
    RoundedFilled(pBitmap, MID_GREY, x + 6, std::max(tTop - th, trackY), 21, th, 2);
    Rounded(pBitmap, WHITE, x + 6, std::max(tTop - th, trackY), 21, th, 2);
  }
  // Rows: the caption, then one per leg.
  const S32 rows = lh / (h + 6);
  s_u16MaxShowItemsForRouteInfo = static_cast<U16>(std::max<S32>(rows - 1, 1));
  const S32 top = ly + lh - 2;
  Put(pBitmap, BLACK, x + 40, top - (h + 6) + 4, Text(NAVGRP_Current_Position));
  const bool bBoat = bBoatPositionValid();
  // Computed again on each draw with a valid position, so moved waypoints or a new variation show
  // up while the page is open.
  if (bBoat && s_u16ListCountForRouteInfo > 1) vComputeLegs();
  for (S32 i = 0; i < rows - 1; ++i) {
    const U16 leg = static_cast<U16>(s_u16FirstShowItemIndexInListForRouteInfo + i);
    if (leg >= legs) break;
    // The 2 counts the caption row and the row's own height, as rowY is the lower edge: with h =
    // 20, leg row 0 starts 52 below top.
    const S32 rowY = top - (h + 6) * (i + 2);
    if (i == s_u16HighlightIndexForRouteInfo) {
      RoundedFilled(pBitmap, WHITE, x + 34, rowY, W - 40, h + 6, 3);
      Rounded(pBitmap, BLACK, x + 34, rowY, W - 40, h + 6, 3);
    }
    vRow(pBitmap, x, W, rowY, leg, i != 0 || bBoat);
  }
  // Footer: creation time and number of waypoints.
  Double(pBitmap, BLACK, x, y, W, 2 * h + 19, 2);
  Filled(pBitmap, WHITE, x + 2, y + 2, W - 4, 2 * h + 15);
  Put(pBitmap, BLACK, x + 3, y + 9, T_NAV_GROUP_sGetCreateTimeText(r->u32DateTime));
  char count[48];
  std::snprintf(count, sizeof count, "%d %s", static_cast<int>(s_u16ListCountForRouteInfo), Text(NAVGRP_Waypoints));
  Put(pBitmap, BLACK, x + 3, y + h + 18, count);
}

BOOLEAN T_NAV_GROUP_vRouteInfoHandleKeys(POPUP_WINDOW * /*pWin*/, MSG_KEY_CHANGE *pMsg) {
  // Clearing the popup pointer closes the page, and the input state hands the keys back to the
  // item list.
  if (pMsg->key == KEY_BIT_EXIT) {
    s_pPopupWindow = nullptr;
    s_InputState = STATE_ITEM_LIST;
    vClick(true);
    return TRUE;
  }
  const bool bCursor = pMsg->key == KEY_BIT_CURSOR;
  const auto c = pMsg->cursor;
  // The diagonals do nothing; LEFT, RIGHT and any other key are refused.
  if (bCursor && c != CURSOR_NORTH && c != CURSOR_SOUTH && c != CURSOR_EAST && c != CURSOR_WEST) return TRUE;
  // The step runs inside the argument, so its result picks the click. East, west and non-cursor
  // keys take no step and give the bad click.
  vClick(bCursor && (c == CURSOR_NORTH ? bStepUp() : c == CURSOR_SOUTH && bStepDown()));
  return TRUE;
}
