// The select-waypoint and select-track lists: pick one item for an opener
// that wants it, optionally after a yes/no question. Nine rows at a time
// scroll with the highlight; the waypoint list's first row chooses its order
// ('SNWS'), and a footer shows the highlighted item's details. The lists hold
// ids, read under lock 9 while drawing, so a deleted item is never copied.
// In its lake mode the waypoint list lists the lake-chart card's lakes, a
// range of first letters at a time.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "chart/u_chart_generic.h"
#include "graphics/g_box.h"
#include "info/t_info.h"
#include "menu/u_menu.h"
#include "menu/u_menu_controls.h"
#include "nav/t_nav_twr.h"
#include "nav/u_datum.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "sema_id.h"
#include "t_nav_edit_private.h"
#include "texts/text_tables.h"

namespace {

constexpr U32 COLOR_BACKGROUND = 128, COLOR_PANEL = 129, COLOR_RIM = 130, COLOR_TEXT = 131;
constexpr S32 LIST_ROWS = 9;
constexpr U32 WPT_LIST_MAX = 12000;
constexpr U32 TRK_LIST_MAX = 50;
static_assert(NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS <= WPT_LIST_MAX);

typedef void SELECT_FUNCTION(U32 id);

struct LIST {
  S32 nPosition = 0;
  S32 nTop = 0;
  U32 nCount = 0;
  U32 nLang = 0;
  SELECT_FUNCTION *pSelect = nullptr;
  NAV_CONF_TEXT pConfirmation = nullptr;
  NAV_EDIT_TEXT pTitle = nullptr;
};

struct WPT_SEL : LIST {
  NAV_WPT_SORT_ORDER eSortBy = NAV_WPT_SORT_BY_NAME;
  NAV_LAKELIST_SORT_ORDER eSortByLakeList = NAV_LAKELIST_SORT_BY_A_F;
  NAV_FORMAT_ENUM ePosFormat = static_cast<NAV_FORMAT_ENUM>(6);
};

U16 s_au16WptIds[WPT_LIST_MAX];
WPT_SEL s_WptSel;
// The waypoint list lists lakes: set by the lake list's set-up, cleared by the
// waypoint and point lists' set-ups.
bool s_bLakeListMode = false;
// The longest lake name a row shows.
constexpr size_t LAKE_NAME_MAX = 40;
struct TRK_SEL : LIST {
  U16 au16SortedIndexes[TRK_LIST_MAX] = {};
};
TRK_SEL s_TrkSel;

// The sort orders' texts, by order.
const MENU_TEXT_TABLE aSortByChoices[] = {&SEL_Name, &SEL_Time, &SEL_Distance, &SEL_Waypoints};
const U32 aSortByValues[] = {NAV_WPT_SORT_BY_NAME, NAV_WPT_SORT_BY_TIME, NAV_WPT_SORT_BY_DISTANCE,
                             NAV_WPT_SORT_BY_WAYPOINTS};
const MENU_TEXT_TABLE aSortByChoicesLakeList[] = {&SEL_Lakes_A_F, &SEL_Lakes_G_L, &SEL_Lakes_M_R, &SEL_Lakes_S_Z,
                                                  &SEL_Lakes_Hi_Def};
const U32 aSortByValuesLakeList[] = {0, 1, 2, 3, 4};
static_assert(std::size(aSortByChoicesLakeList) == NAV_LAKELIST_SORT_BY_SIZEOFLIST);

COLOR cColor(U32 n) { return gCOLOR_pcolColorTable[n]; }
const BYTE *pb(const char *pc) { return reinterpret_cast<const BYTE *>(pc); }
const char *pcText(const char *const (&table)[NUMBER_OF_LANGUAGES], U32 nLang) {
  const char *pc = nLang < NUMBER_OF_LANGUAGES ? table[nLang] : nullptr;
  return pc != nullptr ? pc : table[0];
}
void vClick(bool bGood = true) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// The position format of the footers ('SIPF', degrees and minutes when unset).
NAV_FORMAT_ENUM eStoredPosFormat() {
  U32 f = 6;
  if (!H_DATABASE_bFetchU32(FCID("SIPF"), &f, nullptr, nullptr)) f = 6;
  return static_cast<NAV_FORMAT_ENUM>(f);
}
// What every list keeps of its opener: the language, question and title.
void vKeepOpener(LIST &l, NAV_CONF_TEXT pConfirmation, NAV_EDIT_TEXT pTitle) {
  l.nLang = static_cast<U32>(nCurrentLanguage());
  l.pConfirmation = pConfirmation;
  l.pTitle = pTitle;
}

void vBuildWaypoints(BOOLEAN bNetworked) {
  S32 n = 0;
  T_NAV_vGetSortedWaypoints(s_WptSel.eSortBy, &n, s_au16WptIds, TRUE, bNetworked);
  s_WptSel.nCount = static_cast<U32>(std::clamp<S32>(n, 0, static_cast<S32>(WPT_LIST_MAX)));
}

// Up and down in a list whose first index is nFirst (−1 with a sort row);
// a held key moves on with one click.
void vMove(LIST &l, S32 nFirst, bool bUp, const MSG_KEY_CHANGE *pMsg) {
  if (bUp ? l.nPosition <= nFirst : l.nPosition + 1 >= static_cast<S32>(l.nCount)) {
    vClick(false);
    return;
  }
  l.nPosition += bUp ? -1 : 1;
  if (l.nPosition < l.nTop) l.nTop = l.nPosition;
  if (l.nPosition > l.nTop + LIST_ROWS - 1) ++l.nTop;
  if (pMsg->count <= 1) vClick();
}

void vPick(LIST &l, NAV_CONF_ACTION *pfnYes, NAV_CONF_ACTION *pfnNo) {
  if (l.pConfirmation != nullptr) {
    T_NAV_CONF_vSetup(l.pConfirmation, pfnYes, pfnNo);
    vClick();
  } else {
    pfnYes();
  }
}

// The highlighted id; the dialog closes before the opener gets it.
void vSelect(LIST &l, const U16 *pu16Ids, NAV_EDIT_STATE eState) {
  SELECT_FUNCTION *pSelect = nullptr;
  U32 id = 0;
  bool bHave = false;
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    if (l.nPosition >= 0 && static_cast<U32>(l.nPosition) < l.nCount) {
      id = pu16Ids[l.nPosition];
      bHave = true;
    }
    pSelect = l.pSelect;
    if (T_NAV_EDIT_eState() == eState) T_NAV_EDIT_vResetState();
  }
  if (bHave && pSelect != nullptr)
    pSelect(id);
  else
    vClick();
}

void vCancel(NAV_EDIT_STATE eState) {
  {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    if (T_NAV_EDIT_eState() == eState) T_NAV_EDIT_vResetState();
  }
  vClick();
}

// The list's frame from x, w wide, 109 to 405.
void vListFrame(BITMAP *pBitmap, S32 x, S32 w) {
  POINT p{x - 1, 109};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(w + 2), 296, 4);
  p = POINT{x, 110};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, static_cast<U32>(w), 294, 4);
  p = POINT{x + 1, 111};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, static_cast<U32>(w - 2), 292, 2);
  p = POINT{x + 2, 112};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_PANEL), &p, static_cast<U32>(w - 4), 290, 2);
}

// One item row: highlighted with its arrow, the name in colour 131.
void vItemRow(BITMAP *pBitmap, S32 x, S32 w, S32 y, bool bHighlighted, const char *pcName, S32 nNameLen) {
  if (bHighlighted) {
    POINT p{x + 6, y - 3};
    G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, static_cast<U32>(w - 12), 23, 2);
    p = POINT{x + 7, y - 2};
    G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, static_cast<U32>(w - 14), 21, 2);
    U_MENU_vDrawArrowRight(pBitmap, POINT{x + w - 24, y}, 17, cColor(COLOR_TEXT));
  }
  char ac[LAKE_NAME_MAX + 8];
  std::snprintf(ac, sizeof ac, "%.*s", nNameLen, pcName);
  // A name wider than the row loses its last characters rather than running
  // under the arrow and out of the frame.
  for (size_t n = std::strlen(ac);
       n > 0 && static_cast<S32>(T_NAV_EDIT_u32GetWidthWaypointName(std_16x17_font_def_ptr, ac)) > w - 40;)
    ac[--n] = '\0';
  POINT t{x + 12, y};
  T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, ac);
}

void vFooterBox(BITMAP *pBitmap) {
  POINT p{289, 7};
  G_BOX_vDrawRoundedFilled(pBitmap, cColor(COLOR_BACKGROUND), &p, 382, 78, 6);
}

// A WGS 84 latitude and longitude in the map datum, on the footer's upper line.
void vPositionLine(BITMAP *pBitmap, double dLat, double dLon, NAV_FORMAT_ENUM eFormat, U32 nLang) {
  U_DATUM_vToMapDatum(&dLat, &dLon);
  char ac[U_NAV_POSITION_TEXT_SIZE];
  U_NAV_vFormatPosition(D_POSITION_LAT, dLat, ac, eFormat, nLang, IPS_SPACE);
  POINT t{306, 52};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(ac));
  U_NAV_vFormatPosition(D_POSITION_LON, dLon, ac, eFormat, nLang, IPS_SPACE);
  t = POINT{480, 52};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(ac));
}
void vPositionLine(BITMAP *pBitmap, POINT pt, NAV_FORMAT_ENUM eFormat, U32 nLang) {
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  vPositionLine(pBitmap, pos.lat, pos.lon, eFormat, nLang);
}

void vFooterRims(BITMAP *pBitmap, S32 yRim, S32 hRim) {
  POINT p{290, yRim};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, 380, static_cast<U32>(hRim), 5);
  p = POINT{291, yRim + 1};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_TEXT), &p, 378, static_cast<U32>(hRim - 2), 3);
}

// The sort row of the select-waypoint list: its choices, how many of them the
// control's width counts, how many it offers, and the setting it shows.
struct SORT_ROW {
  const MENU_TEXT_TABLE *pChoices;
  const U32 *pValues;
  U32 nWidthChoices, nChoices;
  FOURCHARID id;
};

// "Sort By" at the left; the choice control at the right while the row is
// selected, else the current choice in its rim.
void vSortRow(BITMAP *pBitmap, const SORT_ROW &row, S32 L, S32 R, S32 y, U32 nCurrent, U32 nLang, bool bSelected) {
  const FONT_DEF *pSmall = std_11x14_font_def_ptr;
  POINT t{L + 12, y};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(pcText(SEL_Sort_By, nLang)));
  if (bSelected) {
    U32 cw = 120;
    for (U32 n = 0; n < row.nWidthChoices; ++n)
      cw = std::max(cw, G_STRING_u32GetWidth(pSmall, pb(pcText(*row.pChoices[n], nLang))) + 4);
    M_SELECTION_BOX_PARAMETERS params{row.id, row.pChoices, nullptr, row.pValues, static_cast<U8>(nCurrent),
                                      row.nChoices};
    U_MENU_vDrawControlSelectionBox(pBitmap, POINT{R - 28 - static_cast<S32>(cw), y - 2}, static_cast<U8>(nCurrent),
                                    &params, cw, 26, cColor(COLOR_BACKGROUND));
    return;
  }
  POINT p{R - 148, y - 3};
  G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, 122, 27, 2);
  const char *pcOrder = pcText(*row.pChoices[nCurrent], nLang);
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pSmall, pb(pcOrder)));
  POINT t2{R - 147 + (120 - w) / 2,
           y - 3 + 14 + static_cast<S32>(pSmall->u32Descender) - static_cast<S32>(pSmall->u32Height) / 2};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t2, pSmall, pb(pcOrder));
}

// A footer text at (306, y), cut to its first 40 characters and to what ends
// inside the footer.
void vFooterText(BITMAP *pBitmap, S32 y, const char *pcText) {
  char ac[LAKE_NAME_MAX + 1];
  std::snprintf(ac, sizeof ac, "%s", pcText != nullptr ? pcText : "");
  for (size_t n = std::strlen(ac); n > 0 && G_STRING_u32GetWidth(std_16x17_font_def_ptr, pb(ac)) > 654 - 306;)
    ac[--n] = '\0';
  POINT t{306, y};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(ac));
}

// Opens the filled select-waypoint list on its sort row; FALSE when empty.
BOOLEAN bOpenWptSel(SELECT_FUNCTION *pSelect, NAV_CONF_TEXT pConfirmation, NAV_EDIT_TEXT pTitle) {
  if (s_WptSel.nCount == 0) return FALSE;
  s_WptSel.nPosition = s_WptSel.nTop = -1;
  s_WptSel.ePosFormat = eStoredPosFormat();
  s_WptSel.pSelect = pSelect;
  vKeepOpener(s_WptSel, pConfirmation, pTitle);
  T_NAV_EDIT_vOpen(NAV_EDIT_SELECT_WAYPOINT, pTitle, nullptr);
  return TRUE;
}

// ---- The lake mode ----

void vFillLakes() {
  U32 n = 0;
  T_NAV_EDIT_vGetSortedLakeLists(s_WptSel.eSortByLakeList, &n, s_au16WptIds);
  s_WptSel.nCount = n;
}

// A lake's row: its name, and the survey code after a high-definition lake
// outside the Hi-Def range when the name leaves room for it.
void vLakeRowText(U16 nLake, char (&ac)[LAKE_NAME_MAX + 8]) {
  const char *pcName = U_CHART_GENERIC_pcLakeListGetName(nLake);
  std::snprintf(ac, sizeof ac, "%.*s", static_cast<int>(LAKE_NAME_MAX), pcName != nullptr ? pcName : "");
  if (s_WptSel.eSortByLakeList == NAV_LAKELIST_SORT_BY_HI_DEF || !U_CHART_GENERIC_bLakeListIsHiDef(nLake)) return;
  const char *pcCode = U_CHART_GENERIC_pcLakeListGetHiDefCode();
  if (pcCode == nullptr || pcCode[0] == '\0') return;
  const size_t n = std::strlen(ac), c = std::strlen(pcCode);
  if (n + c + 1 < LAKE_NAME_MAX) std::snprintf(ac + n, sizeof ac - n, " (%s)", pcCode);
}

// The highlighted lake's size and county, or its position when it has no county.
void vLakeFooter(BITMAP *pBitmap, U16 nLake) {
  const WPT_SEL &l = s_WptSel;
  vFooterBox(pBitmap);
  vFooterRims(pBitmap, 8, 76);
  vFooterText(pBitmap, 22, U_CHART_GENERIC_pcLakeListGetInfo2(nLake));
  const char *pcCounty = U_CHART_GENERIC_pcLakeListGetInfo1(nLake);
  if (pcCounty != nullptr && pcCounty[0] != '\0')
    vFooterText(pBitmap, 52, pcCounty);
  else
    vPositionLine(pBitmap, U_CHART_GENERIC_fLakeListGetLatitude(nLake), U_CHART_GENERIC_fLakeListGetLongitude(nLake),
                  l.ePosFormat, l.nLang);
}

// The waypoint list's opening, for the waypoints and the lakes alike: the
// title, the frame from L, W wide, with its scroll tab, and under the data
// lock the sort row on top, a row a listed item (item(i, y) draws the i-th at
// y), and footer(i) for the highlighted item when one is.
template <typename ITEM, typename FOOTER>
void vPointList(BITMAP *pBitmap, S32 L, S32 W, const SORT_ROW &sort, U32 nSortBy, ITEM item, FOOTER footer) {
  const WPT_SEL &l = s_WptSel;
  const S32 R = L + W;
  T_NAV_vDrawTitleBox(pBitmap, l.pTitle, l.nLang);
  vListFrame(pBitmap, L, W);
  POINT tab{R - 1, 110};
  T_NAV_vDrawScrollTab(pBitmap, &tab, l.nTop != -1, l.nTop + LIST_ROWS < static_cast<S32>(l.nCount));
  L_MUTEX_HOLD holdData(RES_NAV_DATA);
  for (S32 k = 0; k < LIST_ROWS; ++k) {
    const S32 i = l.nTop + k, y = 372 - 32 * k;
    if (i >= static_cast<S32>(l.nCount)) break;
    if (i == -1)
      vSortRow(pBitmap, sort, L, R, y, nSortBy, l.nLang, l.nPosition == -1);
    else
      item(i, y);
  }
  if (l.nPosition < 0 || static_cast<U32>(l.nPosition) >= l.nCount) return;
  footer(l.nPosition);
}

// The lakes in the frame of the point list (lake names run to 40 characters),
// the five ranges on the sort row, and the selected lake's size and county,
// or its position when it has no county.
void vLakeListRender(BITMAP *pBitmap) {
  const WPT_SEL &l = s_WptSel;
  const S32 L = 290, W = 380;
  const SORT_ROW sort{aSortByChoicesLakeList, aSortByValuesLakeList, NAV_LAKELIST_SORT_BY_SIZEOFLIST,
                      NAV_LAKELIST_SORT_BY_SIZEOFLIST, 0};
  vPointList(
      pBitmap, L, W, sort, l.eSortByLakeList,
      [&](S32 i, S32 y) {
        char ac[LAKE_NAME_MAX + 8];
        vLakeRowText(s_au16WptIds[i], ac);
        vItemRow(pBitmap, L, W, y, i == l.nPosition, ac, static_cast<S32>(sizeof ac));
      },
      [&](S32 nPosition) { vLakeFooter(pBitmap, s_au16WptIds[nPosition]); });
}

// The lake mode's keys: the sort row and the last lake wrap to each other, the
// sort row steps through the ranges (refilling the list), a lake is picked.
void vLakeListKeys(const MSG_KEY_CHANGE *pMsg) {
  WPT_SEL &l = s_WptSel;
  const S32 nLast = static_cast<S32>(l.nCount) - 1;
  const bool bRepeat = pMsg->count > 1;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
      const bool bUp = pMsg->cursor == CURSOR_NORTH;
      if (bUp ? l.nPosition == -1 : l.nPosition == nLast) {
        l.nPosition = bUp ? nLast : -1;
        l.nTop = bUp ? std::max(nLast - (LIST_ROWS - 1), -1) : -1;
        if (!bRepeat) vClick();
      } else {
        vMove(l, -1, bUp, pMsg);
      }
      break;
    }
    case CURSOR_EAST:
    case CURSOR_WEST: {
      const bool bEast = pMsg->cursor == CURSOR_EAST;
      if (l.nPosition != -1) {
        if (bEast)
          vPick(l, T_NAV_vSWSelect, T_NAV_vSWCancel);
        else
          vClick(false);
        break;
      }
      if (bEast ? l.eSortByLakeList + 1 >= NAV_LAKELIST_SORT_BY_SIZEOFLIST : l.eSortByLakeList == 0) {
        vClick(false);
        break;
      }
      l.eSortByLakeList = static_cast<NAV_LAKELIST_SORT_ORDER>(l.eSortByLakeList + (bEast ? 1 : -1));
      vFillLakes();
      vClick();
      break;
    }
    default:
      break;
  }
}

}  // namespace

// ---- The lake list ----

BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(void (*pSelect)(U32), NAV_CONF_TEXT pConfirmation, NAV_EDIT_TEXT pTitle) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_WptSel = WPT_SEL{};
  s_bLakeListMode = true;
  vFillLakes();
  return bOpenWptSel(pSelect, pConfirmation, pTitle);
}

BOOLEAN T_NAV_EDIT_bLakeListMode(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return s_bLakeListMode ? TRUE : FALSE;
}

void T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_ORDER eSortBy, U32 *pnCount, U16 *pu16Indexes) {
  if (pnCount == nullptr || pu16Indexes == nullptr) return;
  U32 n = 0;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The card may change the list while it is read: its size is asked anew.
  for (U32 i = 0; i < U_CHART_GENERIC_nLakeListGetNumberOfRecords(); ++i) {
    const char *pcName = U_CHART_GENERIC_pcLakeListGetName(i);
    if (pcName == nullptr || pcName[0] == '\0') continue;
    unsigned char c = static_cast<unsigned char>(pcName[0]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    bool bTake = false;
    switch (eSortBy) {
      case NAV_LAKELIST_SORT_BY_A_F: bTake = c >= 'a' && c <= 'f'; break;
      case NAV_LAKELIST_SORT_BY_G_L: bTake = c >= 'g' && c <= 'l'; break;
      case NAV_LAKELIST_SORT_BY_M_R: bTake = c >= 'm' && c <= 'r'; break;
      case NAV_LAKELIST_SORT_BY_S_Z: bTake = c >= 's' && c <= 'z'; break;
      case NAV_LAKELIST_SORT_BY_HI_DEF: bTake = U_CHART_GENERIC_bLakeListIsHiDef(i) != FALSE; break;
      default: break;
    }
    if (!bTake) continue;
    // The list buffer holds 12,000 indexes of 16 bits: the rest of a larger
    // list is left out rather than written past it.
    if (n == WPT_LIST_MAX || i > 0xFFFF) {
      log_me("navedit: the lake list shows the first %u lakes of its range only", static_cast<unsigned>(n));
      break;
    }
    pu16Indexes[n++] = static_cast<U16>(i);
  }
  if (n > 1) std::qsort(pu16Indexes, n, sizeof(U16), T_NAV_EDIT_nCompareLakeListItemsByName);
  *pnCount = n;
}

int T_NAV_EDIT_nCompareLakeListItemsByName(const void *pW1, const void *pW2) {
  const char *pc1 = U_CHART_GENERIC_pcLakeListGetName(*static_cast<const U16 *>(pW1));
  const char *pc2 = U_CHART_GENERIC_pcLakeListGetName(*static_cast<const U16 *>(pW2));
  return T_NAV_EDIT_nStrcmpIgnoreCase(pc1 != nullptr ? pc1 : "", pc2 != nullptr ? pc2 : "");
}

BOOLEAN T_NAV_vCopyLakeListPoint(U32 nIndex, POINT *pPoint, S32 *pnScale) {
  if (pPoint == nullptr || pnScale == nullptr || !U_CHART_GENERIC_bLakeListIsRecordValid(nIndex)) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const POSITION pos{U_CHART_GENERIC_fLakeListGetLatitude(nIndex), U_CHART_GENERIC_fLakeListGetLongitude(nIndex)};
  nv_DegrToMeter(&pos, pPoint);
  *pnScale = static_cast<S32>(U_CHART_GENERIC_fLakeListGetChartScale(nIndex));
  return TRUE;
}

// ---- The footer lines the dialogs share ----

void T_NAV_EDIT_vDrawFooter(BITMAP *pBitmap, S32 yRim, S32 hRim, U32 u32DateTime, const char *pcCreated) {
  vFooterRims(pBitmap, yRim, hRim);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  char acTime[INFO_VALUE_STRING_SIZE] = {}, acDate[INFO_VALUE_STRING_SIZE] = {};
  T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), pcCreated != nullptr, TRUE, acTime, acDate, nullptr);
  char ac[64];
  POINT t{306, yRim + 14};
  if (pcCreated == nullptr) {
    std::snprintf(ac, sizeof ac, "%s %s", acDate, acTime);
    G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, pFont, pb(ac));
    return;
  }
  // "Created: " and the time, the date ending at 654; without seconds when
  // the two would not fit.
  const U32 wDate = G_STRING_u32GetWidth(pFont, pb(acDate));
  std::snprintf(ac, sizeof ac, "%.20s: %s ", pcCreated, acTime);
  if (G_STRING_u32GetWidth(pFont, pb(ac)) + wDate > 348) {
    T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), FALSE, TRUE, acTime, acDate, nullptr);
    std::snprintf(ac, sizeof ac, "%.20s: %s ", pcCreated, acTime);
  }
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, pFont, pb(ac));
  // Never over the time: a wide line pushes the date right.
  const S32 wLine = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(ac)));
  POINT d{std::max(654 - static_cast<S32>(wDate), 306 + wLine), yRim + 14};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &d, pFont, pb(acDate));
}

// ---- Select waypoint ----

BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(void (*pSelect)(U32), NAV_CONF_TEXT pConfirmation, NAV_EDIT_TEXT pTitle,
                                        BOOLEAN bDisplayNetworkedWaypoints) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  U32 u = NAV_WPT_SORT_BY_NAME;
  if (!H_DATABASE_bFetchU32(FCID("SNWS"), &u, nullptr, nullptr)) u = NAV_WPT_SORT_BY_NAME;
  s_WptSel = WPT_SEL{};
  s_bLakeListMode = false;
  s_WptSel.eSortBy = static_cast<NAV_WPT_SORT_ORDER>(std::min<U32>(u, NAV_WPT_SORT_BY_WAYPOINTS));
  vBuildWaypoints(bDisplayNetworkedWaypoints);
  return bOpenWptSel(pSelect, pConfirmation, pTitle);
}

void T_NAV_vSWSelect(void) { vSelect(s_WptSel, s_au16WptIds, NAV_EDIT_SELECT_WAYPOINT); }
void T_NAV_vSWCancel(void) { vCancel(NAV_EDIT_SELECT_WAYPOINT); }

BOOLEAN T_NAV_vSelectWaypointHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr || pMsg->state != KEY_DOWN) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (pMsg->key == KEY_BIT_EXIT) {
    vCancel(NAV_EDIT_SELECT_WAYPOINT);
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  if (s_bLakeListMode) {
    vLakeListKeys(pMsg);
    return TRUE;
  }
  const bool bSortRow = s_WptSel.nPosition == -1;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
      vMove(s_WptSel, -1, pMsg->cursor == CURSOR_NORTH, pMsg);
      break;
    case CURSOR_EAST:
    case CURSOR_WEST: {
      if (!bSortRow) {
        if (pMsg->cursor == CURSOR_EAST)
          vPick(s_WptSel, T_NAV_vSWSelect, T_NAV_vSWCancel);
        else
          vClick(false);
        break;
      }
      // Right: Name, Time, Distance; left back; "Waypoints" of the point list
      // falls in beside Time both ways.
      const NAV_WPT_SORT_ORDER e = s_WptSel.eSortBy;
      NAV_WPT_SORT_ORDER eNew = e;
      if (pMsg->cursor == CURSOR_EAST)
        eNew = e == NAV_WPT_SORT_BY_NAME ? NAV_WPT_SORT_BY_TIME
               : e == NAV_WPT_SORT_BY_TIME ? NAV_WPT_SORT_BY_DISTANCE
               : e == NAV_WPT_SORT_BY_DISTANCE ? e
                                               : NAV_WPT_SORT_BY_TIME;
      else
        eNew = e == NAV_WPT_SORT_BY_NAME ? e : e == NAV_WPT_SORT_BY_TIME ? NAV_WPT_SORT_BY_NAME : NAV_WPT_SORT_BY_TIME;
      if (eNew == e) {
        vClick(false);
        break;
      }
      s_WptSel.eSortBy = eNew;
      H_DATABASE_bUpdateValueU32(FCID("SNWS"), eNew, P_NORMAL);
      vBuildWaypoints(TRUE);
      vClick();
      break;
    }
    default:
      break;
  }
  return TRUE;
}

void T_NAV_vSelectWaypointRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (s_bLakeListMode) {
    vLakeListRender(pBitmap);
    return;
  }
  const U32 nLang = s_WptSel.nLang;
  const char *pcSortBy = pcText(SEL_Sort_By, nLang);
  const S32 tw = static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, pb(pcSortBy)));
  const S32 W = tw + 188 < 790 ? tw + 188 : 790;
  const S32 L = (640 - W) / 2 + 160;
  // The choice control is as wide as the widest of the three orders;
  // "Waypoints" of the point list shows as itself.
  const SORT_ROW sort{aSortByChoices, aSortByValues, 3, 4, FCID("SNWS")};
  vPointList(
      pBitmap, L, W, sort, s_WptSel.eSortBy,
      [&](S32 i, S32 y) {
        const WAYPOINT *pW = T_NAV_pGetWaypoint(s_au16WptIds[i]);
        vItemRow(pBitmap, L, W, y, i == s_WptSel.nPosition, pW != nullptr ? pW->sName : "",
                 pW != nullptr ? static_cast<S32>(NAV_WAYPOINT_NAME_LEN) : 0);
      },
      [&](S32 nPosition) {
        const WAYPOINT *pW = T_NAV_pGetWaypoint(s_au16WptIds[nPosition]);
        if (pW == nullptr) return;
        vFooterBox(pBitmap);
        T_NAV_EDIT_vDrawFooter(pBitmap, 8, 76, pW->u32DateTime, nullptr);
        vPositionLine(pBitmap, pW->pt, s_WptSel.ePosFormat, nLang);
      });
}

// ---- Select track ----

BOOLEAN T_NAV_EDIT_bSelectTrackSetup(void (*pSelect)(U32), NAV_CONF_TEXT pConfirmation, NAV_EDIT_TEXT pTitle) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_TrkSel = TRK_SEL{};
  U32 n = 0;
  T_NAV_vGetTracks(&n, s_TrkSel.au16SortedIndexes);
  s_TrkSel.nCount = std::min(n, TRK_LIST_MAX);
  if (s_TrkSel.nCount == 0) return FALSE;
  s_TrkSel.pSelect = pSelect;
  vKeepOpener(s_TrkSel, pConfirmation, pTitle);
  T_NAV_EDIT_vOpen(NAV_EDIT_SELECT_TRACK, pTitle, nullptr);
  return TRUE;
}

void T_NAV_vSTSelect(void) { vSelect(s_TrkSel, s_TrkSel.au16SortedIndexes, NAV_EDIT_SELECT_TRACK); }
void T_NAV_vSTCancel(void) { vCancel(NAV_EDIT_SELECT_TRACK); }

BOOLEAN T_NAV_vSelectTrackHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr || pMsg->state != KEY_DOWN) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  if (pMsg->key == KEY_BIT_EXIT) {
    vCancel(NAV_EDIT_SELECT_TRACK);
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  if (pMsg->cursor == CURSOR_NORTH || pMsg->cursor == CURSOR_SOUTH)
    vMove(s_TrkSel, 0, pMsg->cursor == CURSOR_NORTH, pMsg);
  else if (pMsg->cursor == CURSOR_EAST)
    vPick(s_TrkSel, T_NAV_vSTSelect, T_NAV_vSTCancel);
  else if (pMsg->cursor == CURSOR_WEST)
    vClick(false);
  return TRUE;
}

void T_NAV_vSelectTrackRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  T_NAV_vDrawTitleBox(pBitmap, s_TrkSel.pTitle, s_TrkSel.nLang);
  vListFrame(pBitmap, 344, 272);
  POINT tab{615, 110};
  T_NAV_vDrawScrollTab(pBitmap, &tab, s_TrkSel.nTop != 0, s_TrkSel.nTop + LIST_ROWS < static_cast<S32>(s_TrkSel.nCount));
  L_MUTEX_HOLD holdData(RES_NAV_DATA);
  for (S32 k = 0; k < LIST_ROWS && s_TrkSel.nTop + k < static_cast<S32>(s_TrkSel.nCount); ++k) {
    const S32 i = s_TrkSel.nTop + k;
    const TRACK_HEADER *pH = T_NAV_pGetTrackHeader(s_TrkSel.au16SortedIndexes[i]);
    vItemRow(pBitmap, 344, 272, 372 - 32 * k, i == s_TrkSel.nPosition, pH != nullptr ? pH->sName : "",
             pH != nullptr ? static_cast<S32>(NAV_TRACK_NAME_LEN) : 0);
  }
  if (s_TrkSel.nPosition < 0 || static_cast<U32>(s_TrkSel.nPosition) >= s_TrkSel.nCount) return;
  const TRACK_HEADER *pH = T_NAV_pGetTrackHeader(s_TrkSel.au16SortedIndexes[s_TrkSel.nPosition]);
  if (pH == nullptr) return;
  vFooterBox(pBitmap);
  T_NAV_EDIT_vDrawFooter(pBitmap, 8, 76, pH->u32DateTime, nullptr);
  char ac[48];
  std::snprintf(ac, sizeof ac, "%d %s", static_cast<int>(pH->u16Count), pcText(TRK_Trackpoints, s_TrkSel.nLang));
  POINT t{306, 52};
  G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, std_16x17_font_def_ptr, pb(ac));
}

// What the lists show (read by the tests).
SELECT_LIST_VIEW T_NAV_EDIT_sSelectWaypointView(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return {s_WptSel.nPosition, s_WptSel.nTop, s_WptSel.nCount,
          s_bLakeListMode ? static_cast<U32>(s_WptSel.eSortByLakeList) : static_cast<U32>(s_WptSel.eSortBy)};
}
SELECT_LIST_VIEW T_NAV_EDIT_sSelectTrackView(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return {s_TrkSel.nPosition, s_TrkSel.nTop, s_TrkSel.nCount, 0};
}

// ---- Select point: waypoints, routes and autopilot tracks ----

namespace {

ST_POINT_TYPE_INDEX s_atPointList[NAV_POINT_LIST_MAX];
// The list's own select function takes the entry; LIST's is not used.
struct TWR_POINT_SEL : LIST {
  NAV_WPT_SORT_ORDER eSortBy = NAV_WPT_SORT_BY_NAME;
  NAV_FORMAT_ENUM ePosFormat = static_cast<NAV_FORMAT_ENUM>(6);
  void (*pfnSelectPoint)(ST_POINT_TYPE_INDEX *) = nullptr;
  BOOLEAN bKorvelConnected = FALSE;
  BOOLEAN bInclWklnStartEnd = FALSE;
};
TWR_POINT_SEL s_TwrPointSel;

const MENU_TEXT_TABLE aPointSortChoices[] = {&SEL_Name,    &SEL_Time,   &SEL_Distance, &SEL_Waypoints,
                                             &SEL_Holdfixs, &SEL_Routes, &SEL_Wakelines};
const U32 aPointSortValues[] = {0, 1, 2, 3, 4, 5, 6};

U32 u32Offered() { return s_TwrPointSel.bKorvelConnected ? 7 : 6; }

void vBuildPoints(BOOLEAN bNetworked) {
  S32 n = 0;
  T_NAV_vGetSortedPointsList(s_TwrPointSel.eSortBy, &n, s_atPointList, TRUE, bNetworked,
                             s_TwrPointSel.bKorvelConnected, s_TwrPointSel.bInclWklnStartEnd);
  s_TwrPointSel.nCount = static_cast<U32>(std::clamp<S32>(n, 0, static_cast<S32>(NAV_POINT_LIST_MAX)));
}

}  // namespace

BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*pfnSelect)(ST_POINT_TYPE_INDEX *), NAV_CONF_TEXT pConfirmText,
                                        NAV_EDIT_TEXT pTitle, BOOLEAN bOtherUnits, BOOLEAN bWakelineEnds) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  s_TwrPointSel = TWR_POINT_SEL{};
  s_bLakeListMode = false;
  s_TwrPointSel.nPosition = s_TwrPointSel.nTop = -1;
  BOOLEAN b = FALSE;
  s_TwrPointSel.bKorvelConnected = H_DATABASE_bFetchBoolean(FCID("IPNE"), &b, nullptr, nullptr) ? b : FALSE;
  s_TwrPointSel.bInclWklnStartEnd = bWakelineEnds;
  U32 u = NAV_WPT_SORT_BY_NAME;
  if (!H_DATABASE_bFetchU32(FCID("SNWS"), &u, nullptr, nullptr) || u > NAV_WPT_SORT_BY_WAKELINES)
    u = NAV_WPT_SORT_BY_NAME;
  if (s_TwrPointSel.bKorvelConnected)
    T_NAV_vSetAllWakelineClosest();
  else if (u == NAV_WPT_SORT_BY_WAKELINES)
    u = NAV_WPT_SORT_BY_ROUTES;
  s_TwrPointSel.eSortBy = static_cast<NAV_WPT_SORT_ORDER>(u);
  vBuildPoints(bOtherUnits);
  s_TwrPointSel.ePosFormat = eStoredPosFormat();
  s_TwrPointSel.pfnSelectPoint = pfnSelect;
  vKeepOpener(s_TwrPointSel, pConfirmText, pTitle);
  T_NAV_EDIT_vOpen(NAV_EDIT_SELECT_TWR_POINT, pTitle, nullptr);
  return s_TwrPointSel.nCount != 0;
}

void T_NAV_vSelectTWRPoint(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const S32 n = s_TwrPointSel.nPosition;
  // The opener gets the entry while the list is still whole.
  if (s_TwrPointSel.pfnSelectPoint != nullptr && n >= 0 && static_cast<U32>(n) < s_TwrPointSel.nCount)
    s_TwrPointSel.pfnSelectPoint(&s_atPointList[n]);
  else
    vClick();
  if (T_NAV_EDIT_eState() == NAV_EDIT_SELECT_TWR_POINT) T_NAV_EDIT_vResetState();
}

void T_NAV_vSelectTwrPointCancel(void) { vCancel(NAV_EDIT_SELECT_TWR_POINT); }

BOOLEAN T_NAV_vSelectTwrPointHandleKeys(MSG_KEY_CHANGE *pMsg) {
  if (pMsg == nullptr || pMsg->state != KEY_DOWN) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  TWR_POINT_SEL &l = s_TwrPointSel;
  if (pMsg->key == KEY_BIT_EXIT) {
    vCancel(NAV_EDIT_SELECT_TWR_POINT);
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  const bool bSortRow = l.nPosition == -1;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
      vMove(l, -1, pMsg->cursor == CURSOR_NORTH, pMsg);
      break;
    case CURSOR_EAST:
    case CURSOR_WEST: {
      const bool bEast = pMsg->cursor == CURSOR_EAST;
      if (!bSortRow) {
        if (!bEast) {
          vClick(false);
        } else if (l.pConfirmation != nullptr) {
          T_NAV_CONF_vSetup(l.pConfirmation, T_NAV_vSelectTWRPoint, T_NAV_vSelectTwrPointCancel);
          vClick();
        } else {
          T_NAV_vSelectTWRPoint();
        }
        break;
      }
      if (bEast ? l.eSortBy + 1 >= u32Offered() : l.eSortBy == 0) {
        vClick(false);
        break;
      }
      l.eSortBy = static_cast<NAV_WPT_SORT_ORDER>(l.eSortBy + (bEast ? 1 : -1));
      H_DATABASE_bUpdateValueU32(FCID("SNWS"), l.eSortBy, P_NORMAL);
      vBuildPoints(TRUE);
      vClick();
      break;
    }
    default:
      break;
  }
  return TRUE;
}

void T_NAV_vSelectTWRPointRender(BITMAP *pBitmap) {
  if (pBitmap == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  const TWR_POINT_SEL &l = s_TwrPointSel;
  const FONT_DEF *pFont = std_16x17_font_def_ptr, *pSmall = std_11x14_font_def_ptr;
  T_NAV_vDrawTitleBox(pBitmap, l.pTitle, l.nLang);
  vListFrame(pBitmap, 290, 380);
  POINT tab{669, 110};
  T_NAV_vDrawScrollTab(pBitmap, &tab, l.nTop != -1, l.nTop + LIST_ROWS < static_cast<S32>(l.nCount));
  L_MUTEX_HOLD holdData(RES_NAV_DATA);
  for (S32 k = 0; k < LIST_ROWS; ++k) {
    const S32 i = l.nTop + k, y = 372 - 32 * k;
    if (i >= static_cast<S32>(l.nCount)) break;
    if (i == -1) {
      U32 C = 120;
      for (U32 n = 0; n < u32Offered(); ++n)
        C = std::max(C, G_STRING_u32GetWidth(pSmall, pb(pcText(*aPointSortChoices[n], l.nLang))) + 4);
      const char *pcSortBy = pcText(SEL_Sort_By, l.nLang);
      const S32 wLabel = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb(pcSortBy)));
      const S32 x = (292 - (wLabel + static_cast<S32>(C))) / 2 + 290;
      POINT t{x, y};
      G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t, pFont, pb(pcSortBy));
      const S32 xChoice = x + wLabel + 60;
      if (l.nPosition == -1) {
        M_SELECTION_BOX_PARAMETERS params{FCID("SNWS"), aPointSortChoices, nullptr, aPointSortValues,
                                          static_cast<U8>(l.eSortBy), u32Offered()};
        U_MENU_vDrawControlSelectionBox(pBitmap, POINT{xChoice, y - 2}, static_cast<U8>(l.eSortBy), &params, C, 26,
                                        cColor(64));
      } else {
        POINT p{xChoice, y - 3};
        G_BOX_vDrawRounded(pBitmap, cColor(COLOR_RIM), &p, 122, 27, 2);
        const char *pcOrder = pcText(*aPointSortChoices[l.eSortBy], l.nLang);
        const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pSmall, pb(pcOrder)));
        POINT t2{xChoice + 1 + (120 - w) / 2,
                 y - 3 + 14 + static_cast<S32>(pSmall->u32Descender) - static_cast<S32>(pSmall->u32Height) / 2};
        G_STRING_vPut(pBitmap, cColor(COLOR_TEXT), &t2, pSmall, pb(pcOrder));
      }
      continue;
    }
    char ac[25];
    T_NAV_vGetTwrPointName(&s_atPointList[i], ac, sizeof ac, TRUE);
    vItemRow(pBitmap, 290, 380, y, i == l.nPosition, ac, static_cast<S32>(sizeof ac - 1));
  }
  if (l.nPosition < 0 || static_cast<U32>(l.nPosition) >= l.nCount) return;
  U32 u32DateTime = 0;
  POINT pt{};
  T_NAV_vGetTwrPointDateTime(&s_atPointList[l.nPosition], &u32DateTime, &pt);
  vFooterBox(pBitmap);
  T_NAV_EDIT_vDrawFooter(pBitmap, 8, 76, u32DateTime, pcText(SEL_Created, l.nLang));
  vPositionLine(pBitmap, pt, l.ePosFormat, l.nLang);
}

SELECT_LIST_VIEW T_NAV_EDIT_sSelectPointView(void) {
  L_MUTEX_HOLD hold(RES_NAV_EDIT);
  return {s_TwrPointSel.nPosition, s_TwrPointSel.nTop, s_TwrPointSel.nCount, static_cast<U32>(s_TwrPointSel.eSortBy)};
}
