// Searching the manager's items: the five criterion dialogs, the walk of the
// whole group tree that fills the list with the matches, and what the user
// does with a result (jump to its directory, delete it, leave the results).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "info/t_info.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

namespace {
// A needle of n characters (no NUL among them), with the two cases its first
// character is looked for in.
struct NEEDLE {
  const char *p;
  size_t n;
  char up, lo;
};
NEEDLE Needle(const char *p, size_t n) {
  const unsigned char c0 = n > 0 ? static_cast<unsigned char>(p[0]) : 0;
  return {p, n, static_cast<char>(std::toupper(c0)), static_cast<char>(std::tolower(c0))};
}
// The first place in the n characters at h (no NUL among them) where the
// needle starts, null when none; an empty needle is found at the end. The
// first character in either case, the rest differing at most in bit 0x20.
// One pass over a name and no copies: the name search calls it for every item.
const char *pcFindCaseless(const char *h, size_t n, const NEEDLE &k) {
  if (k.n == 0) return h + n;
  if (k.n > n) return nullptr;
  for (size_t j = 0, last = n - k.n; j <= last; ++j) {
    if (h[j] != k.up && h[j] != k.lo) continue;
    size_t i = 1;
    while (i < k.n && ((h[j + i] ^ k.p[i]) & ~0x20) == 0) ++i;
    if (i == k.n) return h + j;
  }
  return nullptr;
}
}  // namespace

// Characters differing only in bit 0x20 count as equal, as the unit always
// compared names; the source's terminating NUL is never equal to anything,
// so a blank in the needle cannot run the compare past the source's end.
char *stristr(const char *pstrSource, const char *pStrTofind) {
  if (pstrSource == nullptr || pStrTofind == nullptr) return nullptr;
  return const_cast<char *>(
      pcFindCaseless(pstrSource, std::strlen(pstrSource), Needle(pStrTofind, std::strlen(pStrTofind))));
}

SEARCHBYMODE s_pSearchByMode;
ICONCATEGORY_MENU s_SearchbyIconCategoryFlag = ICONCATEGORY_DEFAULT;

namespace {
constexpr U8 ICON_KEY_GROUP = 200, ICON_KEY_ROUTE = 201, ICON_KEY_TRACK = 202, ICON_KEY_WAKELINE = 203;
constexpr U16 NAME_FIELD_LEN = 11, DISTANCE_FIELD_LEN = 8;

POPUP_EDIT_WINDOW s_SearchWindow;
EDIT_FIELD s_SearchFields[4];
SEARCHBYMODE s_SearchRecord;
char s_acName[NAME_FIELD_LEN + 1], s_acDate[16], s_acMin[DISTANCE_FIELD_LEN + 1], s_acMax[DISTANCE_FIELD_LEN + 1];
char s_cIcon, s_cCategory;
// The date field's label follows the date format; an unknown format keeps the last one.
GROUP_MGR_TEXT s_DateLabel = NAVGRP_Date;

const char *Text(GROUP_MGR_TEXT t) { return t[nCurrentLanguage()]; }
void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

U32 u32Setting(const char *id, U32 fallback) {
  U32 v = fallback;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, &bValid, nullptr) || !bValid) return fallback;
  return v;
}

EDIT_FIELD Field(GROUP_MGR_TEXT name, GROUP_MGR_EDIT_TYPE type, U16 len, char *value, const char *mask) {
  EDIT_FIELD f{};
  f.name = name;
  f.highlight = -1;
  f.type = type;
  f.string_len = len;
  f.value_string = value;
  f.candidate_mask = mask;
  f.left_part_percent = -1;
  return f;
}

// The dialog with its fields (the first highlighted at its first character),
// the save line "Enter" after them; it becomes the open pop-up.
void vOpen(GROUP_MGR_TEXT title, SEARCHBY_MENU_MODE eMode, std::initializer_list<EDIT_FIELD> fields) {
  std::copy(fields.begin(), fields.end(), s_SearchFields);
  s_SearchFields[0].highlight = 0;
  s_SearchFields[fields.size()] = Field(NAVGRP_Enter, EDIT_TYPE_SAVE, 0, nullptr, nullptr);
  const S32 rows = eMode == SEARCHBY_DISTANCE ? 4 : 3;
  const S32 h = rows * (static_cast<S32>(T_NAV_GROUP_u32FontHeight()) + 15);
  s_SearchRecord = SEARCHBYMODE{};
  T_NAV_GROUP_vSetupEditWindow(&s_SearchWindow, title, h, s_SearchFields, T_NAV_GROUP_bUpdateSearchDate,
                               T_NAV_GROUP_vSearchData, &s_SearchRecord, static_cast<U16>(eMode));
  s_SearchWindow.parent.bActive = TRUE;
  s_SearchbyFlag = eMode;
}

// A field's text without its trailing blanks, at most n characters.
void vTrimmed(char *pDest, size_t size, const char *pText, size_t n) {
  size_t len = strnlen(pText, std::min(n, size - 1));
  while (len > 0 && pText[len - 1] == ' ') --len;
  std::memcpy(pDest, pText, len);
  pDest[len] = '\0';
}

// Leading '0's skipped, the rest up to its first blank read as a whole number.
FLOAT fDistanceText(const char *pText) {
  char ac[DISTANCE_FIELD_LEN + 1] = "";
  std::memcpy(ac, pText, strnlen(pText, DISTANCE_FIELD_LEN));
  const char *p = ac;
  while (*p == '0') ++p;
  U32 v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<U32>(*p - '0');
  return static_cast<FLOAT>(v);
}

bool bLeapYear(U32 y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

// A "mm/dd/yy" text names a day of the calendar.
bool bValidMonthDay(const char *pText) {
  auto two = [&](int at) -> int {
    const char a = pText[at], b = pText[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  if (strnlen(pText, 8) < 8) return false;
  const int m = two(0), d = two(3), y = two(6);
  if (m < 1 || m > 12 || d < 1 || y < 0) return false;
  static const int s_aDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = m == 2 && bLeapYear(2000 + static_cast<U32>(y)) ? 29 : s_aDays[m - 1];
  return d <= days;
}

struct CATEGORY {
  const U8 *p;
  size_t n;
};
// By ICONCATEGORY_MENU; "All" has no array of its own.
const CATEGORY s_aCategories[8] = {
    {nullptr, 0},
    {ICONCATEGORY_ENVIRONMENT_ARRAY, std::size(ICONCATEGORY_ENVIRONMENT_ARRAY)},
    {ICONCATEGORY_FISH_ARRAY, std::size(ICONCATEGORY_FISH_ARRAY)},
    {ICONCATEGORY_RECREATION_ARRAY, std::size(ICONCATEGORY_RECREATION_ARRAY)},
    {ICONCATEGORY_NAVIGATION_ARRAY, std::size(ICONCATEGORY_NAVIGATION_ARRAY)},
    {ICONCATEGORY_SUPPLIES_ARRAY, std::size(ICONCATEGORY_SUPPLIES_ARRAY)},
    {ICONCATEGORY_ALERTS_ARRAY, std::size(ICONCATEGORY_ALERTS_ARRAY)},
    {ICONCATEGORY_GEOMETRY_ARRAY, std::size(ICONCATEGORY_GEOMETRY_ARRAY)}};

// ---- Describing items -----------------------------------------------------------------------

struct WALK_CONTEXT {
  SEARCHBY_MENU_MODE eMode;
  POINT boat;
  UNIT_TYPE eUnits;
  // The name searched for (name mode), prepared once for the whole walk.
  NEEDLE name;
};

// The characters of a stored name as a search sees them (it need not end in
// NUL, and no more than a description holds), found by the needle.
bool bNameHas(const char *p, U32 len, const NEEDLE &k) {
  const size_t n = p == nullptr ? 0 : strnlen(p, std::min<size_t>(len, sizeof SEARCHBYMODE::sName - 1));
  return pcFindCaseless(p == nullptr ? "" : p, n, k) != nullptr;
}

// The item's name in a terminated buffer (stored names need not end in NUL),
// its creation date as the unit shows dates (only a date search reads it), and its icon.
void vDescribe(SEARCHBYMODE &d, SEARCHBY_MENU_MODE eMode, U16 id, U32 u32Date, U8 u8Icon) {
  d = SEARCHBYMODE{};
  U32 len = 0;
  const char *p = T_NAV_GROUP_pcName(id, &len);
  if (p != nullptr) std::memcpy(d.sName, p, strnlen(p, std::min<size_t>(len, sizeof d.sName - 1)));
  if (eMode == SEARCHBY_DATE && u32Date != 0) {
    char acTime[32] = "", acDate[32] = "";
    T_INFO_vFormatTime(static_cast<time_t>(u32Date), TRUE, TRUE, acTime, acDate, nullptr);
    std::memcpy(d.sDateTime, acDate, strnlen(acDate, sizeof d.sDateTime - 1));
  }
  d.u8Icon = u8Icon;
}

void vAppend(U16 id, U16 parent, U16 grandparent) {
  if (s_u16ListCount >= GROUP_MGR_LIST_MAX) return;
  s_u16ListIDs[s_u16ListCount] = id;
  s_u16CurrentParentID[s_u16ListCount] = parent;
  s_u16CurrentGrandParentID[s_u16ListCount] = grandparent;
  ++s_u16ListCount;
  ++s_u16SearchResultListCount;
}

bool bFull() { return s_u16ListCount >= GROUP_MGR_LIST_MAX; }

// An item listed when it matches: by name straight on its stored name (the
// common search, over every item), else on its description.
void vTestItem(const WALK_CONTEXT &c, U16 id, U16 parent, U16 grandparent, U32 u32Date, U8 u8Icon) {
  bool bMatch = false;
  if (c.eMode == SEARCHBY_NAME) {
    U32 len = 0;
    const char *p = T_NAV_GROUP_pcName(id, &len);
    bMatch = bNameHas(p, len, c.name);
  } else {
    SEARCHBYMODE d;
    vDescribe(d, c.eMode, id, u32Date, u8Icon);
    bMatch = T_NAV_GROUP_vComparionData(&d, c.eMode) != FALSE;
  }
  if (bMatch) vAppend(id, parent, grandparent);
}

// A stored waypoint, with its distance from the boat in distance mode.
void vTestWaypoint(const WALK_CONTEXT &c, U16 id, U16 parent, U16 grandparent) {
  const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
  if (w == nullptr) return;
  if (c.eMode == SEARCHBY_NAME) {
    if (bNameHas(w->sName, NAV_WAYPOINT_NAME_LEN, c.name)) vAppend(id, parent, grandparent);
    return;
  }
  SEARCHBYMODE d;
  vDescribe(d, c.eMode, id, w->u32DateTime, w->u8Icon);
  d.pt = w->pt;
  if (c.eMode == SEARCHBY_DISTANCE) d.uDsitance = static_cast<FLOAT>(T_NAV_GROUP_dDistanceFrom(c.boat, w->pt, c.eUnits));
  if (T_NAV_GROUP_vComparionData(&d, c.eMode)) vAppend(id, parent, grandparent);
}

// One link of a group: tested by its kind; a group returns TRUE to be walked next.
bool bVisitLink(U16 link, U16 group, U16 parent, const WALK_CONTEXT &c) {
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(link);
  switch (kind) {
    case GMK_WAYPOINT:
      vTestWaypoint(c, link, group, parent);
      return false;
    case GMK_GROUP: {
      const GROUP_HEADER *h = T_NAV_GROUP_pHeader(link);
      if (h != nullptr && c.eMode != SEARCHBY_DISTANCE) vTestItem(c, link, group, parent, h->u32DateTime, ICON_KEY_GROUP);
      return true;
    }
    case GMK_ROUTE: {
      const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(link));
      if (r == nullptr) return false;
      if (c.eMode == SEARCHBY_NAME || c.eMode == SEARCHBY_DATE || c.eMode == SEARCHBY_ICON_CATEGORY)
        vTestItem(c, link, group, parent, r->u32DateTime, ICON_KEY_ROUTE);
      const U32 n = std::min<U32>(r->nCount, NAV_ROUTE_POINTS);
      for (U32 i = 0; i < n && !bFull(); ++i) vTestWaypoint(c, r->anWaypoint[i], link, group);
      return false;
    }
    case GMK_TRACK:
    case GMK_WAKELINE: {
      // Neither is tested by icon; in distance mode they have no distance and never match.
      const bool bTrack = kind == GMK_TRACK;
      const U16 index = T_NAV_GROUP_u16Index(link);
      const TRACK_HEADER *t = bTrack ? T_NAV_pGetTrackHeader(index) : nullptr;
      const WAKELINE_HEADER *k = bTrack ? nullptr : T_NAV_pGetWakelineHeader(index);
      if ((t == nullptr && k == nullptr) || c.eMode == SEARCHBY_ICON || c.eMode == SEARCHBY_DISTANCE) return false;
      vTestItem(c, link, group, parent, t != nullptr ? t->u32DateTime : k->u32DateTime,
                bTrack ? ICON_KEY_TRACK : ICON_KEY_WAKELINE);
      return false;
    }
    default:
      return false;
  }
}

// The first page of the results, with their recorded parents.
void vFirstPage() {
  T_NAV_GROUP_vShowPage(0, 0);
  std::fill(std::begin(s_u16ShowCurrentParentID), std::begin(s_u16ShowCurrentParentID) + GROUP_MGR_PAGE_MAX,
            NAV_NO_ITEM);
  std::copy_n(s_u16CurrentParentID, s_u16ShowItemsCount, s_u16ShowCurrentParentID);
}

// Everything a search leaves behind goes: the recorded parents, the counts.
void vForgetResults(U16 u16Count) {
  const U32 n = std::min<U32>(u16Count, GROUP_MGR_LIST_MAX);
  std::fill_n(s_u16CurrentParentID, n, NAV_NO_ITEM);
  std::fill_n(s_u16ShowCurrentParentID, n, NAV_NO_ITEM);
  s_u16SearchResultListCount = 0;
  s_u16HighLightSearchResultListIndex = 0;
}
}  // namespace

// ---- The criterion dialogs --------------------------------------------------------------------

void T_NAV_GROUP_vSearchByName(U32 /*u32Unused*/) {
  std::memset(s_acName, 0, sizeof s_acName);
  vOpen(NAVGRP_Search_By_Name, SEARCHBY_NAME,
        {Field(NAVGRP_Name, EDIT_TYPE_CHAR, NAME_FIELD_LEN, s_acName, "CCCCCCCCCCC")});
}

void T_NAV_GROUP_vSearchByDate(U32 /*u32Unused*/) {
  static const GROUP_MGR_TEXT s_aLabels[3] = {NAVGRP_Mm_Dd_Yy, NAVGRP_Dd_Mm_Yy, NAVGRP_Yy_Mm_Dd};
  const U32 fmt = u32Setting("SIDF", 0xFFFFFFFFu);
  if (fmt < 3) s_DateLabel = s_aLabels[fmt];
  U32 now = 0;
  H_DATABASE_bFetchU32(FCID("IDTM"), &now, nullptr, nullptr);
  char acTime[32] = "", acDate[32] = "";
  T_INFO_vFormatTimeAscii(static_cast<time_t>(now), FALSE, TRUE, acTime, acDate, nullptr);
  std::memset(s_acDate, 0, sizeof s_acDate);
  std::memcpy(s_acDate, acDate, strnlen(acDate, sizeof s_acDate - 1));
  vOpen(NAVGRP_Search_By_Date, SEARCHBY_DATE,
        {Field(s_DateLabel, EDIT_TYPE_CHAR, static_cast<U16>(std::strlen(s_acDate)), s_acDate, "99 99 99")});
}

void T_NAV_GROUP_vSearchByDistance(U32 /*u32Unused*/) {
  GROUP_MGR_TEXT min = NAVGRP_Dist_Min_Nm, max = NAVGRP_Dist_Max_Nm;
  switch (T_NAV_GROUP_eDistanceUnits()) {
    case U_STAT_MILES:
      min = NAVGRP_Dist_Min_Sm, max = NAVGRP_Dist_Max_Sm;
      break;
    case U_KM:
      min = NAVGRP_Dist_Min_Km, max = NAVGRP_Dist_Max_Km;
      break;
    default:
      break;
  }
  std::snprintf(s_acMin, sizeof s_acMin, "0       ");
  std::snprintf(s_acMax, sizeof s_acMax, "0       ");
  EDIT_FIELD a = Field(min, EDIT_TYPE_CHAR, DISTANCE_FIELD_LEN, s_acMin, "00000000");
  EDIT_FIELD b = Field(max, EDIT_TYPE_CHAR, DISTANCE_FIELD_LEN, s_acMax, "00000000");
  a.left_part_percent = b.left_part_percent = 55;
  vOpen(NAVGRP_Search_By_Distance, SEARCHBY_DISTANCE, {a, b});
}

void T_NAV_GROUP_vSearchByIcon(U32 /*u32Unused*/) {
  const U32 icon = u32Setting("SWDI", NAV_ICON_COUNT);
  s_cIcon = static_cast<char>(icon < NAV_ICON_COUNT ? icon : 0);
  vOpen(NAVGRP_Search_By_Icon, SEARCHBY_ICON, {Field(NAVGRP_Icon, EDIT_TYPE_ICON, 1, &s_cIcon, "I")});
}

void T_NAV_GROUP_vSearchByIconCategory(U32 /*u32Unused*/) {
  const U32 icon = u32Setting("SWDI", NAV_ICON_COUNT);
  // Without a default icon the category chosen last time stays.
  if (icon < NAV_ICON_COUNT) s_cCategory = static_cast<char>(T_NAV_GROUP_eIconCategory(static_cast<U8>(icon)));
  EDIT_FIELD f = Field(NAVGRP_Category, EDIT_TYPE_STRING_LIST, 1, &s_cCategory, "L");
  f.pDisplayList = s_StringListIconCategory;
  f.nDisplayList = 8;
  vOpen(NAVGRP_Search_By_Icon_Category, SEARCHBY_ICON_CATEGORY, {f});
}

BOOLEAN T_NAV_GROUP_bUpdateSearchDate(POPUP_EDIT_WINDOW *pEditWin) {
  auto *rec = static_cast<SEARCHBYMODE *>(pEditWin->pData);
  const EDIT_FIELD *f = pEditWin->pEditFields;
  switch (s_SearchbyFlag) {
    case SEARCHBY_NAME:
      vTrimmed(rec->sName, sizeof rec->sName, f[0].value_string, NAME_FIELD_LEN);
      break;
    case SEARCHBY_DATE:
      if (u32Setting("SIDF", 0) == 0 && !bValidMonthDay(f[0].value_string)) vClick(false);
      // An impossible date still searches, and finds nothing.
      vTrimmed(rec->sDateTime, sizeof rec->sDateTime, f[0].value_string, 8);
      break;
    case SEARCHBY_DISTANCE:
      rec->uDsitanceMin = fDistanceText(f[0].value_string);
      rec->uDsitanceMax = fDistanceText(f[1].value_string);
      break;
    case SEARCHBY_ICON:
      rec->u8Icon = static_cast<U8>(f[0].value_string[0]);
      break;
    case SEARCHBY_ICON_CATEGORY:
      rec->u8IconCategory = static_cast<U8>(f[0].value_string[0]);
      s_SearchbyIconCategoryFlag = static_cast<ICONCATEGORY_MENU>(rec->u8IconCategory);
      break;
  }
  return TRUE;
}

// ---- The search --------------------------------------------------------------------------------

void T_NAV_GROUP_vSearchData(void *pData, U16 nIndex) {
  const auto *rec = static_cast<const SEARCHBYMODE *>(pData);
  if (rec != nullptr) {
    switch (s_SearchbyFlag) {
      case SEARCHBY_NAME:
        std::memcpy(s_pSearchByMode.sName, rec->sName, sizeof s_pSearchByMode.sName);
        break;
      case SEARCHBY_DATE:
        std::memcpy(s_pSearchByMode.sDateTime, rec->sDateTime, sizeof s_pSearchByMode.sDateTime);
        break;
      case SEARCHBY_DISTANCE:
        s_pSearchByMode.uDsitanceMin = rec->uDsitanceMin;
        s_pSearchByMode.uDsitanceMax = rec->uDsitanceMax;
        break;
      case SEARCHBY_ICON:
        s_pSearchByMode.u8Icon = ICONCATEGORY_DEFAULT_ARRAY[rec->u8Icon % std::size(ICONCATEGORY_DEFAULT_ARRAY)];
        break;
      case SEARCHBY_ICON_CATEGORY:
        s_pSearchByMode.u8IconCategory = rec->u8IconCategory;
        break;
    }
  }
  s_u16ListCount = 0;
  std::fill(std::begin(s_u16ListIDs), std::end(s_u16ListIDs), NAV_NO_ITEM);
  std::fill(std::begin(s_u16ShowItemIDs), std::end(s_u16ShowItemIDs), NAV_NO_ITEM);
  vForgetResults(GROUP_MGR_LIST_MAX);
  if (nIndex <= SEARCHBY_ICON_CATEGORY)
    T_NAV_GROUP_vRecursionGetData(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_NO_ITEM, static_cast<SEARCHBY_MENU_MODE>(nIndex));
  vFirstPage();
  std::snprintf(s_strLowSelectionBarText, sizeof s_strLowSelectionBarText, "%s", Text(NAVGRP_Done));
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s", Text(NAVGRP_Search_Results));
  std::snprintf(s_strHighSelectionBarText, sizeof s_strHighSelectionBarText, "%s", Text(NAVGRP_Sort_By));
  s_GroupMgrMode = MODE_SEARCH;
  s_u16HighlightIndex = 0;
  s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_vGetRootPath();
}

// Depth first in link order, with a work list instead of recursion and every
// group walked once: a deep or cyclic table cannot exhaust the stack or loop.
void T_NAV_GROUP_vRecursionGetData(U16 indexGroup, U16 u16Parentindex, SEARCHBY_MENU_MODE ByMode) {
  const SEARCHBYMODE &s = s_pSearchByMode;
  WALK_CONTEXT c{ByMode, POINT{0, 0}, T_NAV_GROUP_eDistanceUnits(), Needle(s.sName, strnlen(s.sName, sizeof s.sName))};
  T_NAV_GROUP_vBoatPosition(&c.boat);
  struct FRAME {
    U16 group, parent;
    std::vector<U16> links;
    size_t next;
  };
  GROUP_MGR_VISITED groups, bodies;
  std::vector<FRAME> stack;
  auto push = [&](U16 group, U16 parent) {
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(group);
    if (h == nullptr || h->u16FirstBodyIndex == NAV_NO_ITEM || !groups.bFirst(group)) return;
    FRAME f{group, parent, {}, 0};
    T_NAV_GROUP_vForEachLink(h, bodies, [&](U16 link) {
      f.links.push_back(link);
      return true;
    });
    stack.push_back(std::move(f));
  };
  push(indexGroup, u16Parentindex);
  while (!stack.empty() && !bFull()) {
    FRAME &f = stack.back();
    if (f.next >= f.links.size()) {
      stack.pop_back();
      continue;
    }
    const U16 link = f.links[f.next++], group = f.group, parent = f.parent;
    if (bVisitLink(link, group, parent, c)) push(link, group);
  }
  vFirstPage();
}

BOOLEAN T_NAV_GROUP_vComparionData(void *pData, SEARCHBY_MENU_MODE ByMode) {
  const auto *d = static_cast<const SEARCHBYMODE *>(pData);
  if (d == nullptr) return FALSE;
  const SEARCHBYMODE &s = s_pSearchByMode;
  switch (ByMode) {
    case SEARCHBY_NAME: {
      // Neither field need end in NUL: each ends at its size.
      const NEEDLE k = Needle(s.sName, strnlen(s.sName, sizeof s.sName));
      return pcFindCaseless(d->sName, strnlen(d->sName, sizeof d->sName), k) != nullptr ? TRUE : FALSE;
    }
    case SEARCHBY_DATE:
      return strncmp(d->sDateTime, s.sDateTime, sizeof s.sDateTime) == 0 ? TRUE : FALSE;
    case SEARCHBY_DISTANCE:
      if (s.uDsitanceMax > s.uDsitanceMin)
        return d->uDsitance >= s.uDsitanceMin && d->uDsitance <= s.uDsitanceMax ? TRUE : FALSE;
      return d->uDsitance >= s.uDsitanceMin ? TRUE : FALSE;
    case SEARCHBY_ICON:
      return d->u8Icon == s.u8Icon ? TRUE : FALSE;
    case SEARCHBY_ICON_CATEGORY: {
      const U32 cat = s_SearchbyIconCategoryFlag;
      if (cat == ICONCATEGORY_DEFAULT) return TRUE;
      if (cat >= std::size(s_aCategories)) return FALSE;
      const CATEGORY &k = s_aCategories[cat];
      return std::find(k.p, k.p + k.n, d->u8Icon) != k.p + k.n ? TRUE : FALSE;
    }
  }
  return FALSE;
}

// ---- The results ---------------------------------------------------------------------------------

void T_NAV_GROUP_vGetRootPath(void) {
  const U16 row = s_u16HighlightIndex;
  const U16 parent = row < s_u16ShowItemsCount ? s_u16ShowCurrentParentID[row] : NAV_NO_ITEM;
  const U16 r = s_u16HighLightSearchResultListIndex;
  const U16 grandparent = r < GROUP_MGR_LIST_MAX ? s_u16CurrentGrandParentID[r] : NAV_NO_ITEM;
  const bool bInRoute = T_NAV_GROUP_eKind(parent) == GMK_ROUTE;
  const U16 group = bInRoute ? grandparent : parent;
  for (U32 i = 1; i < GROUP_MGR_PATH_LEVELS; ++i) s_strGroupPath[i][0] = '\0';
  if (T_NAV_GROUP_eKind(group) != GMK_GROUP) {
    s_u16CurrentGroupPathDepth = 1;
    return;
  }
  T_NAV_GROUP_vGenerateGroupPath(group);
  if (bInRoute && s_u16CurrentGroupPathDepth < GROUP_MGR_PATH_LEVELS) {
    U32 len = 0;
    const char *p = T_NAV_GROUP_pcName(parent, &len);
    char *level = s_strGroupPath[s_u16CurrentGroupPathDepth++];
    const size_t n = p == nullptr ? 0 : strnlen(p, std::min<size_t>(len, GROUP_MGR_PATH_NAME - 1));
    if (n > 0) std::memcpy(level, p, n);
    level[n] = '\0';
  }
}

void T_NAV_GROUP_vSearchJumpTo(U32 /*u32Unused*/) {
  const U16 r = s_u16HighLightSearchResultListIndex;
  if (r < GROUP_MGR_LIST_MAX) s_u16CurrentGroupID = s_u16CurrentGrandParentID[r];
  const U16 row = s_u16HighlightIndex;
  const U16 item = row < s_u16ShowItemsCount ? s_u16ShowItemIDs[row] : NAV_NO_ITEM;
  const U16 parent = row < s_u16ShowItemsCount ? s_u16ShowCurrentParentID[row] : NAV_NO_ITEM;
  U32 len = 0;
  bool bEntered = false;
  if (T_NAV_GROUP_pcName(item, &len) != nullptr) {
    if (T_NAV_GROUP_eKind(parent) == GMK_ROUTE) {
      // A route is entered below its group's path.
      T_NAV_GROUP_vGenerateGroupPath(s_u16CurrentGroupID);
      ++s_u16CurrentGroupPathDepth;
    }
    bEntered = T_NAV_GROUP_bEnterDirectory(parent, item) != FALSE;
  }
  // A result that is gone leaves the window in its group, or in the root.
  if (!bEntered && !T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, NAV_NO_ITEM))
    T_NAV_GROUP_bEnterGroup(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_NO_ITEM);
  T_NAV_GROUP_vSwitchToBrowseMode();
  s_InputState = STATE_ITEM_LIST;
  vForgetResults(s_u16SearchResultListCount);
}

void T_NAV_GROUP_vSearchDeleteEX(U32 /*u32Unused*/) {
  s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vSearchDelete;
  s_FuncPtr_NavConf_No = nullptr;
  T_NAV_CONF_vSetup(&NAVGRP_Confirm_Deletion, T_NAV_GROUP_vNavConfYes, T_NAV_GROUP_vNavConfNo);
}

void T_NAV_GROUP_vSearchDelete(void) {
  const U16 row = s_u16HighlightIndex, r = s_u16HighLightSearchResultListIndex;
  const U16 item = row < s_u16ShowItemsCount ? s_u16ShowItemIDs[row] : NAV_NO_ITEM;
  const U16 parent = row < s_u16ShowItemsCount ? s_u16ShowCurrentParentID[row] : NAV_NO_ITEM;
  const U16 recorded = r < s_u16ListCount ? s_u16CurrentParentID[r] : NAV_NO_ITEM;
  const U16 index = T_NAV_GROUP_u16Index(item);
  auto vRemoveCollectAndReport = [&]() {
    T_NAV_GROUP_vInitKorvelDeleteData();
    // In a route the point itself goes, the gap closed, as the user confirmed a delete.
    if (T_NAV_GROUP_eKind(parent) == GMK_ROUTE) T_NAV_bStoreOldRoute(T_NAV_GROUP_u16Index(parent));
    T_NAV_GROUP_DATA_bRemoveLink(parent, item);
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel();
    vClick(true);
  };
  switch (T_NAV_GROUP_eKind(item)) {
    case GMK_GROUP:
    case GMK_ROUTE:
    case GMK_TRACK: {
      U32 len = 0;
      if (T_NAV_GROUP_pcName(item, &len) == nullptr) break;
      T_NAV_GROUP_DATA_bRemoveLink(parent, item);
      vClick(true);
      break;
    }
    case GMK_WAKELINE:
      if (T_NAV_pGetWakelineHeader(index) != nullptr) vRemoveCollectAndReport();
      break;
    case GMK_WAYPOINT: {
      const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
      if (T_NAV_GROUP_eKind(recorded) != GMK_ROUTE && pCurrent != nullptr &&
          T_NAV_bWaypointUsedInRoute(item, pCurrent) != FALSE) {
        T_NAV_vSetNavUIError(&NAVGRP_Waypoint_Used_In_Route);
        vClick(false);
      } else if (T_NAV_GROUP_pWaypoint(item) != nullptr) {
        vRemoveCollectAndReport();
      }
      break;
    }
    default:
      break;
  }
  // The row goes from the results in every case, a refused one too.
  if (r < s_u16ListCount) {
    const U32 n = s_u16ListCount;
    std::copy(s_u16ListIDs + r + 1, s_u16ListIDs + n, s_u16ListIDs + r);
    std::copy(s_u16CurrentParentID + r + 1, s_u16CurrentParentID + n, s_u16CurrentParentID + r);
    std::copy(s_u16CurrentGrandParentID + r + 1, s_u16CurrentGrandParentID + n, s_u16CurrentGrandParentID + r);
    s_u16ListIDs[n - 1] = s_u16CurrentParentID[n - 1] = s_u16CurrentGrandParentID[n - 1] = NAV_NO_ITEM;
    --s_u16ListCount;
    if (s_u16SearchResultListCount > 0) --s_u16SearchResultListCount;
  }
  s_u16HighLightSearchResultListIndex = 0;
  vFirstPage();
  T_NAV_GROUP_vGetRootPath();
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vExitSearch(U32 /*u32Unused*/) {
  T_NAV_GROUP_vSwitchToBrowseMode();
  for (U32 i = 1; i < GROUP_MGR_PATH_LEVELS; ++i) s_strGroupPath[i][0] = '\0';
  s_u16CurrentGroupPathDepth = 1;
  s_InputState = STATE_ITEM_LIST;
  vForgetResults(s_u16ListCount);
  T_NAV_GROUP_bEnterDirectory(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_NO_ITEM);
  s_SearchbyFlag = SEARCHBY_NAME;
}
