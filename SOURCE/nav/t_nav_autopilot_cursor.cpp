// The stored autopilot tracks at the chart cursor: the track near the
// cursor and its hot menu, asking the autopilot to follow it from its start
// or end, moving or copying it by a direction and a distance, editing and
// deleting it. The track the autopilot follows stays as it is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/u_convert.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "korvel/t_korvel.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_infobox.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_cursor_private.h"
#include "t_nav_draw.h"
#include "t_nav_route_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

using namespace navtask;

namespace {

constexpr S32 NEAR_CURSOR_PIXELS = 10;
constexpr S32 NEAR_CURSOR_MIN_M = 5;
constexpr S32 TOO_FAR_NOTE_TICKS = 3;
constexpr U32 WKLN_NUMBER_LAST = 9999;
constexpr float MOVE_COPY_DISTANCE_START = 3.0f;

const MENU_TEXT_TABLE kChoicesAutopilot[] = {&NAV_Edit, &NAV_Delete, &NAV_Navigate_To_Start, &NAV_Navigate_To_End,
                                             &NAV_Move, &NAV_Copy};
M_ACTION_FUNCTION *const kActionsAutopilot[] = {T_NAV_vEditCursorWakeline,
                                                T_NAV_vDeleteCursorWakeline,
                                                T_NAV_vNavigateToCursorWakeline_NavToStart,
                                                T_NAV_vNavigateToCursorWakeline_NavToEnd,
                                                T_NAV_vShowMoveCursorWakelineMenu,
                                                T_NAV_vShowCopyCursorWakelineMenu};
const BOOLEAN kConfirmAutopilot[] = {FALSE, TRUE, FALSE, FALSE, FALSE, FALSE};
const MENU_TEXT_TABLE kChoicesPlain[] = {&NAV_Edit, &NAV_Delete, &NAV_Move, &NAV_Copy};
M_ACTION_FUNCTION *const kActionsPlain[] = {T_NAV_vEditCursorWakeline, T_NAV_vDeleteCursorWakeline,
                                            T_NAV_vShowMoveCursorWakelineMenu, T_NAV_vShowCopyCursorWakelineMenu};
const BOOLEAN kConfirmPlain[] = {FALSE, TRUE, FALSE, FALSE};

const MENU_LIMITS kDirectionLimits[] = {{U_NONE, -180.0f, 180.0f, 5.0f}};
const MENU_LIMITS kDistanceLimits[] = {{U_FEET, 0.0f, 300.0f, 1.0f}, {U_NONE, 0.0f, 300.0f, 1.0f}};

U32 u32CursorTrack(void) { return T_NAV_nCursorWakeline(); }

// A stored track of that slot, null for an empty slot (caller holds RES_NAV_DATA).
WAKELINE *pStoredTrack(U32 id) {
  WAKELINE *p = id < NAV_WAKELINE_SLOTS ? T_NAV_pGetWakeline(id) : nullptr;
  return p != nullptr && p->tHeader.nCount != 0 ? p : nullptr;
}

bool bNameUsed(const char *pcName) {
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    const WAKELINE *p = pStoredTrack(i);
    if (p != nullptr && std::strncmp(p->tHeader.sName, pcName, NAV_WAKELINE_NAME_LEN) == 0) return true;
  }
  return false;
}

// The copy's name: "WK%04d" of the first number from 'SIID' that no stored
// track carries, counting 1 to 9999 and then from 1 again; 'SIID' keeps it.
void vNameCopy(WAKELINE_HEADER *pHeader) {
  U32 u32Number = 1;
  if (!H_DATABASE_bFetchU32(FCID("SIID"), &u32Number, nullptr, nullptr)) u32Number = 1;
  if (u32Number < 1 || u32Number > WKLN_NUMBER_LAST) u32Number = 1;
  char acName[NAV_WAKELINE_NAME_LEN + 1]{};
  for (U32 n = 0; n < WKLN_NUMBER_LAST; ++n) {
    std::snprintf(acName, sizeof acName, "WK%04u", static_cast<unsigned>(u32Number));
    if (!bNameUsed(acName)) break;
    u32Number = u32Number >= WKLN_NUMBER_LAST ? 1 : u32Number + 1;
  }
  std::memset(pHeader->sName, 0, sizeof pHeader->sName);
  std::memcpy(pHeader->sName, acName, std::strlen(acName));
  H_DATABASE_bUpdateValueU32(FCID("SIID"), u32Number, P_NORMAL);
}

// The move or copy is over: the sliders go back and the preview empties.
void vEndMoveCopy(void) { T_NAV_vResetMoveCopyWakeline(); }

void vShowMoveCopyMenu(MENU_TEXT_TABLE pName, M_ACTION_FUNCTION *pfnAction) {
  const U32 id = u32CursorTrack();
  if (id == NAV_NO_ITEM || T_NAV_KORVEL_bIsWakelineUnderNavigation(id)) {
    vClick(false);
    return;
  }
  T_NAV_vInitMoveCopyWakeline();
  U_MENU_bRegisterFloatingMenu(pName, nullptr, T_NAV_vResetMoveCopyWakeline, FALSE, nullptr);
  U_MENU_bRegisterFloatingMenuSliderItem(pName, &NAV_Direction, nullptr, MENU_WKLN_NAV_TO_START, FCID("IPID"),
                                         kDirectionLimits, nullptr, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterFloatingMenuSliderItem(pName, &NAV_Distance, nullptr, MENU_WKLN_NAV_TO_START, FCID("IPIO"),
                                         kDistanceLimits, nullptr, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(pName, pName, nullptr, FALSE, FALSE, MENU_WKLN_NAV_TO_START, pfnAction,
                                            FALSE, M_BASIC);
  U_MENU_ActivateFloatingMenu(pName);
  vClick(true);
}

}  // namespace

// ---- The track at the cursor ---------------------------------------------------------------------------

BOOLEAN T_NAV_KORVEL_bIsWakelineUnderNavigation(U32 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAKELINE *pFollowed = s_tNavWklnData.pWakeline;
  if (pFollowed == nullptr || s_tNavWklnData.eWklnType != WAKELINE_TYPE_REGULAR || id >= NAV_WAKELINE_SLOTS)
    return FALSE;
  const WAKELINE *pStored = pStoredTrack(id);
  if (pStored == nullptr) return FALSE;
  const U32 n = pStored->tHeader.nCount;
  if (n != pFollowed->tHeader.nCount || n > NAV_WAKELINE_POINTS ||
      std::memcmp(pStored->tHeader.sName, pFollowed->tHeader.sName, NAV_WAKELINE_NAME_LEN) != 0)
    return FALSE;
  return std::memcmp(pStored->aTrackPoints, pFollowed->aTrackPoints, n * sizeof(POINT)) == 0 ? TRUE : FALSE;
}

U16 T_NAV_nNearByCursorWakeline(void) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  if (eView == BIRDS_EYE_VIEW_PRIORITY ||
      (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW))
    return NAV_NO_ITEM;
  S32 y = 0, x = 0;
  if (!bValidS32(FCID("ICLT"), &y) || !bValidS32(FCID("ICLN"), &x)) return NAV_NO_ITEM;
  const U32 u32Kept = u32CursorTrack();
  if (u32Kept != NAV_NO_ITEM) return static_cast<U16>(u32Kept);
  const bool bWeather = eView == XMWEATHER_VIEW_PRIORITY || eView == CHART_PLUS_XMWEATHER_VIEW_PRIORITY;
  S32 s32Scale = 0;
  if (!bValidS32(bWeather ? FCID("IWPM") : FCID("ICPM"), &s32Scale) || s32Scale <= 0) return NAV_NO_ITEM;
  const S32 nWidth = std::max<S32>(NEAR_CURSOR_MIN_M, static_cast<S32>((S64{NEAR_CURSOR_PIXELS} << 20) / s32Scale));
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 nFound = T_NAV_nFindNearbyWakeline(POINT{x, y}, nWidth, nWidth);
  return nFound < 0 ? NAV_NO_ITEM : static_cast<U16>(nFound);
}

void T_NAV_vUpdateCursorWakeline(U32 u32Track) {
  H_DATABASE_bUpdateEverythingU32(FCID("ICIT"), u32Track, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  LAYER_ID eView{};
  SPLIT_WINDOW_TYPE eSplit{};
  vCurrentPane(&eView, &eSplit);
  if (u32Track == NAV_NO_ITEM || u32Track >= NAV_WAKELINE_SLOTS) {
    U_MENU_bUnregisterHotMenuItem(&NAV_Wakeline, eView, eSplit);
    return;
  }
  const bool bAutopilot = bIsTrue(FCID("IPNE"));
  const U32 u32Shown = T_NAV_KORVEL_bIsWakelineUnderNavigation(u32Track) ? 2 : 0;
  if (bAutopilot) {
    U_MENU_bRegisterHotActionListMenu(&NAV_Wakeline, nullptr, MENU_MARK, kChoicesAutopilot, kActionsAutopilot,
                                      6 - u32Shown, M_BASIC, eView, eSplit, FCID("ICIT"), kConfirmAutopilot);
  } else {
    U_MENU_bRegisterHotActionListMenu(&NAV_Wakeline, nullptr, MENU_MARK, kChoicesPlain, kActionsPlain, 4 - u32Shown,
                                      M_BASIC, eView, eSplit, FCID("ICIT"), kConfirmPlain);
  }
}

// ---- Follow it ----------------------------------------------------------------------------------------

void T_NAV_vNavigateToCursorWakeline(BOOLEAN bStart) {
  const U32 id = u32CursorTrack();
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (pStoredTrack(id) == nullptr) {
      vClick(false);
      return;
    }
    T_NAV_vSetWakelineClosest(id);
  }
  if (!U_NAV_KORVEL_bIsWakelineCloseForKorvelNav(id)) {
    T_NAV_vSetNavUINoteWithTimeout(&NAV_Too_Far_For_Autopilot, nullptr, TOO_FAR_NOTE_TICKS, FALSE);
    vClick(false);
    return;
  }
  U_KORVEL_vFollowWakeline(id, bStart);
  vClick(true);
}

void T_NAV_vNavigateToCursorWakeline_NavToStart(void) { T_NAV_vNavigateToCursorWakeline(TRUE); }
void T_NAV_vNavigateToCursorWakeline_NavToEnd(void) { T_NAV_vNavigateToCursorWakeline(FALSE); }
void T_NAV_vGoToCursorWakeline_NavToStart(void) {
  U_MENU_vClearMenus();
  T_NAV_vNavigateToCursorWakeline(TRUE);
}
void T_NAV_vGoToCursorWakeline_NavToEnd(void) {
  U_MENU_vClearMenus();
  T_NAV_vNavigateToCursorWakeline(FALSE);
}

// ---- Move and copy ------------------------------------------------------------------------------------

void T_NAV_vInitMoveCopyWakeline(void) {
  const U32 id = u32CursorTrack();
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const WAKELINE *pStored = pStoredTrack(id);
    s_u32MoveCopyWklnId = pStored != nullptr ? id : NAV_NO_ITEM;
    s_tMoveCopyWkln = pStored != nullptr ? *pStored : WAKELINE{};
    std::memset(s_tMoveCopyWkln.tHeader.sName, 0, sizeof s_tMoveCopyWkln.tHeader.sName);
    if (s_tMoveCopyWkln.tHeader.nCount > NAV_WAKELINE_POINTS) s_tMoveCopyWkln.tHeader.nCount = NAV_WAKELINE_POINTS;
  }
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPID"), M_NAV, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPIO"), M_NAV, TRUE, FALSE, FALSE);
  vWriteFloat(FCID("IPID"), 0.0f);
  vWriteFloat(FCID("IPIO"), MOVE_COPY_DISTANCE_START);
}

void T_NAV_vShowMoveCursorWakelineMenu(void) { vShowMoveCopyMenu(&NAV_Move_Wakeline, T_NAV_vMoveCursorWakeline); }
void T_NAV_vShowCopyCursorWakelineMenu(void) { vShowMoveCopyMenu(&NAV_Copy_Wakeline, T_NAV_vCopyCursorWakeline); }

void T_NAV_KORVEL_vProcessWakelineOffsetChange(void) {
  float fDirection = 0.0f, fDistance = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IPID"), &fDirection, nullptr, nullptr) || !std::isfinite(fDirection))
    fDirection = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IPIO"), &fDistance, nullptr, nullptr) || !std::isfinite(fDistance))
    fDistance = 0.0f;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAKELINE *pStored = pStoredTrack(s_u32MoveCopyWklnId);
  if (pStored == nullptr) return;
  if (fDirection < 0.0f) fDirection += 360.0f;
  // The polar step counts nautical miles.
  const POLAR polar{static_cast<FLOAT>(dGenericConvert(fDistance, U_METRES, U_NAUT_MILES)), fDirection};
  const U32 n = std::min<U32>(pStored->tHeader.nCount, NAV_WAKELINE_POINTS);
  for (U32 i = 0; i < n; ++i) nv_PolarToGeographic(pStored->aTrackPoints[i], polar, &s_tMoveCopyWkln.aTrackPoints[i]);
}

void T_NAV_vCopyCursorWakeline(void) {
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (s_u32MoveCopyWklnId != NAV_NO_ITEM && s_tMoveCopyWkln.tHeader.nCount != 0) {
      vNameCopy(&s_tMoveCopyWkln.tHeader);
      T_NAV_KORVEL_vCalculateLLURPoints(&s_tMoveCopyWkln);
      U_KORVEL_COMMON_vGenerateWakelineUID(&s_tMoveCopyWkln);
      if (T_NAV_u16SaveWakelineFromKorvel(&s_tMoveCopyWkln) == NAV_NO_ITEM)
        log_me("navigation: no free slot for the copied autopilot track");
    }
  }
  vEndMoveCopy();
}

void T_NAV_vMoveCursorWakeline(void) {
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const U32 id = s_u32MoveCopyWklnId;
    const WAKELINE *pStored = pStoredTrack(id);
    // The followed track stays where the autopilot follows it.
    if (pStored != nullptr && s_tMoveCopyWkln.tHeader.nCount != 0 && !T_NAV_KORVEL_bIsWakelineUnderNavigation(id)) {
      std::memcpy(s_tMoveCopyWkln.tHeader.sName, pStored->tHeader.sName, sizeof s_tMoveCopyWkln.tHeader.sName);
      U_KORVEL_vDeleteWakeline(pStored);
      T_NAV_bDeleteWakeline(id, FALSE);
      T_NAV_KORVEL_vCalculateLLURPoints(&s_tMoveCopyWkln);
      if (T_NAV_u16SaveWakelineFromKorvel(&s_tMoveCopyWkln) == NAV_NO_ITEM)
        log_me("navigation: the moved autopilot track could not be stored");
    }
  }
  vEndMoveCopy();
}

void navtask::vForgetMoveCopyWakeline(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_u32MoveCopyWklnId = NAV_NO_ITEM;
  s_tMoveCopyWkln = WAKELINE{};
}

// ---- Edit and delete ----------------------------------------------------------------------------------

void T_NAV_vEditCursorWakeline(void) {
  const U32 id = u32CursorTrack();
  bool bStored = false;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    bStored = pStoredTrack(id) != nullptr;
  }
  if (!bStored) {
    vClick(false);
    return;
  }
  if (T_NAV_KORVEL_bIsWakelineUnderNavigation(id)) {
    T_NAV_vSetNavUINote(&NAV_Data_In_Use_No_Edit, nullptr, FALSE);
    vClick(false);
    return;
  }
  T_NAV_GROUP_vEditSelectedWakeline_Setup(id, 0);
  vClick(true);
}

void T_NAV_vDeleteCursorWakeline(void) {
  const U32 id = u32CursorTrack();
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const WAKELINE *pStored = pStoredTrack(id);
    if (pStored == nullptr) {
      vClick(false);
      return;
    }
    if (T_NAV_KORVEL_bIsWakelineUnderNavigation(id)) {
      T_NAV_vSetNavUINote(&NAV_Wakeline_In_Use_No_Delete, nullptr, FALSE);
      vClick(false);
      return;
    }
    U_KORVEL_vDeleteWakeline(pStored);
    T_NAV_bDeleteWakeline(id, FALSE);
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), U_NAV_TWR_u16WakelineId(id));
  }
  T_NAV_vUpdateCursorWakeline(NAV_NO_ITEM);
  vClick(true);
}

// ---- The name at the cursor's track ----------------------------------------------------------------

void T_NAV_vRenderCurosrWakeline(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pNVI == nullptr) return;
  const U32 id = u32CursorTrack();
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAKELINE *pStored = pStoredTrack(id);
  if (pStored == nullptr) return;
  POINT at = pStored->aTrackPoints[0];
  if (!T_NAV_vRenderWakelineIcon(pNVI, &wakelineStart_icon, &at, bRadar)) return;
  char sName[NAV_WAKELINE_NAME_LEN + 1];
  navdraw::vCopyName(sName, pStored->tHeader.sName, sizeof pStored->tHeader.sName, NAV_WAKELINE_NAME_LEN);
  POINT label{at.x + static_cast<S32>(G_ICON_u32GetWidth(&wakelineStart_icon)) + 1,
              at.y + static_cast<S32>(G_ICON_u32GetHeight(&wakelineStart_icon)) / 2 - 8};
  const U32 w = navdraw::u32TextWidth(std_16x17_font_def_ptr, sName);
  G_BOX_vDrawFilled(pNVI->pBitmap, navdraw::colEntry(100), &label, w + 1, 19);
  navdraw::vText(pNVI->pBitmap, navdraw::colEntry(bRadar ? navdraw::u32RadarNameEntry() : 101), label,
                 std_16x17_font_def_ptr, sName);
}
